#include "jet/sql/plan_index_order.h"

#include <algorithm>

namespace jet::sql {

namespace {

// A unique key orders its rows completely, so the ORDER BY terms after it change nothing and no
// ties are left for the storage order to settle.
std::optional<size_t> keyIndexFor(const TableSource& table, const std::vector<size_t>& columns) {
    if (!table.seeksInKeyOrder()) return std::nullopt;
    const auto& indexes = table.indexes();
    for (size_t i = 0; i < indexes.size(); ++i) {
        const auto& cols = indexes[i].columns;
        if (!indexes[i].primary || !indexes[i].unique || cols.empty() || cols.size() > columns.size()) continue;
        if (std::equal(cols.begin(), cols.end(), columns.begin())) return i;
    }
    return std::nullopt;
}

}  // namespace

PlanPtr inKeyOrder(const PlanPtr& plan, const std::vector<size_t>& columns, bool descending) {
    if (const auto* filter = dynamic_cast<const FilterNode*>(plan.get())) {
        PlanPtr input = inKeyOrder(filter->input(), columns, descending);
        return input ? filter->over(std::move(input)) : nullptr;
    }
    if (descending) {
        // Only a whole table is read backward.
        const auto* scan = dynamic_cast<const ScanNode*>(plan.get());
        auto index = scan ? keyIndexFor(*scan->table(), columns) : std::nullopt;
        return index ? std::make_shared<BackwardNode>(scan->table(), *index, scan->locates()) : nullptr;
    }
    if (const auto* seek = dynamic_cast<const SeekNode*>(plan.get())) {
        auto index = keyIndexFor(*seek->table(), columns);
        return index && *index == seek->index() ? plan : nullptr;
    }
    if (const auto* scan = dynamic_cast<const ScanNode*>(plan.get())) {
        auto index = keyIndexFor(*scan->table(), columns);
        if (!index) return nullptr;
        return std::make_shared<SeekNode>(scan->table(), *index, std::vector<BoundPtr>{}, std::nullopt, std::nullopt,
                                          scan->locates());
    }
    return nullptr;
}

PlanPtr inKeyOrder(const PlanPtr& plan, const std::vector<SortKey>& keys, const std::vector<BoundPtr>& exprs) {
    if (keys.empty()) return nullptr;
    std::vector<size_t> columns;
    for (const auto& k : keys) {
        const BoundExpr& e = *exprs[k.column];
        if (k.descending != keys[0].descending || e.op != BoundExpr::Op::Column || e.level != 0) return nullptr;
        columns.push_back(e.index);
    }
    return inKeyOrder(plan, columns, keys[0].descending);
}

PlanPtr indexEndsFor(const PlanPtr& plan, const std::vector<AggregateSpec>& aggregates) {
    const auto* scan = dynamic_cast<const ScanNode*>(plan.get());
    if (!scan || scan->locates() || aggregates.empty()) return nullptr;
    std::optional<size_t> column;
    for (const auto& a : aggregates) {
        if (a.kind != AggregateKind::Min && a.kind != AggregateKind::Max) return nullptr;
        const BoundExpr& arg = *a.argument;
        if (arg.op != BoundExpr::Op::Column || arg.level != 0 || (column && *column != arg.index)) return nullptr;
        column = arg.index;
    }
    const auto& indexes = scan->table()->indexes();
    for (size_t i = 0; i < indexes.size(); ++i)
        if (!indexes[i].columns.empty() && indexes[i].columns[0] == *column && !indexes[i].descending[0] &&
            scan->table()->ordersLikeSql(i))
            return std::make_shared<IndexEndsNode>(scan->table(), i);
    return nullptr;
}

PlanPtr indexKeysFor(const PlanPtr& plan, const BoundExpr& column) {
    const auto* scan = dynamic_cast<const ScanNode*>(plan.get());
    if (!scan || scan->locates() || column.op != BoundExpr::Op::Column || column.level != 0) return nullptr;
    const auto& table = scan->table();
    const auto& indexes = table->indexes();
    std::optional<size_t> best;
    for (size_t i = 0; i < indexes.size(); ++i) {
        const auto& index = indexes[i];
        if (index.columns.empty() || index.columns[0] != column.index || index.descending[0] ||
            !table->ordersLikeSql(i) || !table->keysHoldValues(i))
            continue;
        // The fewer the columns, the smaller the keys to walk.
        if (!best || index.columns.size() < indexes[*best].columns.size()) best = i;
    }
    if (!best) return nullptr;
    return std::make_shared<IndexKeysNode>(table, *best);
}

PlanPtr storedCountFor(const PlanPtr& plan, const std::vector<AggregateSpec>& aggregates) {
    const auto* scan = dynamic_cast<const ScanNode*>(plan.get());
    if (!scan || scan->locates() || aggregates.empty()) return nullptr;
    const int64_t rows = scan->table()->rowCount();
    if (rows < 0 || rows > INT32_MAX) return nullptr;
    for (const auto& a : aggregates)
        if (a.kind != AggregateKind::CountStar) return nullptr;
    return std::make_shared<TableCountNode>(scan->table(), aggregates.size());
}

}  // namespace jet::sql
