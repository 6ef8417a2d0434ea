// Finding the records UPDATE and DELETE change: the leaves of FROM they name, and the places of
// their rows among the rows the plan of FROM ... WHERE ... produces.
#include <unordered_set>

#include "jet/common/name_compare.h"
#include "jet/sql/columns_read.h"
#include "jet/sql/dml_internal.h"
#include "jet/write/row_rules_errors.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

std::optional<size_t> leafNamed(const PlannedRowTargets& planned, const std::string& name) {
    for (size_t i = 0; i < planned.leaves.size(); ++i)
        if (sameName(planned.leaves[i].label, name)) return i;
    // A table given an alias may still be named by its own name, when that is not ambiguous.
    std::optional<size_t> byTable;
    for (size_t i = 0; i < planned.leaves.size(); ++i) {
        const auto& table = planned.leaves[i].table;
        if (!table || !sameName(table->name(), name)) continue;
        if (byTable) return std::nullopt;
        byTable = i;
    }
    return byTable;
}

size_t leafOfColumn(const PlannedRowTargets& planned, size_t column) {
    for (size_t i = 0; i < planned.leaves.size(); ++i)
        if (column >= planned.leaves[i].begin && column < planned.leaves[i].end) return i;
    raise(err::Generic, "内部エラー: 列がどのテーブルにも属していません。");
}

void requireStoredTable(const FromLeaf& leaf) {
    if (leaf.table) return;
    Error e = ruleError(RuleError::NotUpdatableQuery);
    raise(e.number, e.description);
}

std::vector<const Expr*> expressionsReadingRows(const std::vector<TableRefPtr>& from, const ExprPtr& where,
                                                const std::vector<const Expr*>& more) {
    std::vector<const Expr*> reads = more;
    if (where) reads.push_back(where.get());
    for (const auto& ref : from) collectJoinConditions(*ref, reads);
    return reads;
}

void limitColumnsRead(const PlannedRowTargets& planned, const std::vector<const Expr*>& reads) {
    std::vector<std::string> names;
    for (const Expr* e : reads)
        if (!collectColumnNames(*e, names)) return;
    for (const FromLeaf& leaf : planned.leaves)
        if (leaf.table) leaf.table->limitColumns(columnsNamed(leaf.table->columns(), names));
}

void TargetRows::add(const Value& place, const Row* fromRow) {
    Row entry;
    entry.reserve(1 + (fromRow ? fromRow->size() : 0));
    entry.push_back(place);
    if (fromRow) entry.insert(entry.end(), fromRow->begin(), fromRow->end());
    spool_.add(std::move(entry));
}

bool TargetRows::Reader::next(RowLocation& place, Row& fromRow) {
    if (!rows_->next(entry_)) return false;
    place = *rowLocationFrom(entry_[0]);
    fromRow.assign(entry_.begin() + 1, entry_.end());
    return true;
}

std::vector<TargetRows> gatherTargetRows(DmlContext& ctx, const PlannedRowTargets& planned,
                                         const std::vector<size_t>& targetLeaves, bool keepFromRows) {
    std::vector<TargetRows> gathered(targetLeaves.size());
    // One table read alone gives each of its rows once; a join may give one many times.
    bool mayRepeat = planned.leaves.size() > 1;
    std::vector<std::unordered_set<uint64_t>> seen(targetLeaves.size());
    auto rows = planned.plan->open(ctx.exec, nullptr);
    Row row;
    while (rows->next(row)) {
        checkCancelled();
        for (size_t k = 0; k < targetLeaves.size(); ++k) {
            const Value& place = row[planned.leaves[targetLeaves[k]].rowNumber];
            auto loc = rowLocationFrom(place);
            if (!loc) continue;  // the missing side of an outer join
            if (mayRepeat && !seen[k].insert(uint64_t{loc->page} << 16 | loc->row).second) continue;
            gathered[k].add(place, keepFromRows ? &row : nullptr);
        }
    }
    return gathered;
}

}  // namespace jet::sql
