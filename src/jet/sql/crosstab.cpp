#include "jet/sql/crosstab.h"

#include <algorithm>
#include <unordered_map>

#include "jet/expr/conversions.h"
#include "jet/sql/planner.h"
#include "jet/sql/spill.h"
#include "jet/expr/row_hash.h"
#include "jet/expr/sql_errors.h"
#include "jet/expr/text_util.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

namespace {

void feed(std::vector<Accumulator>& accs, const std::vector<AggregateSpec>& specs, const EvalScope& scope,
          ExecContext& ctx) {
    for (size_t i = 0; i < specs.size(); ++i)
        accs[i].add(specs[i].argument ? evaluate(*specs[i].argument, scope, ctx) : Value::longInt(1));
}

Row groupedRow(const Row& keys, const std::vector<Accumulator>& accs) {
    Row r = keys;
    for (const auto& a : accs) r.push_back(a.result());
    return r;
}

}  // namespace

std::vector<Value> CrosstabPlan::headings(ExecContext& ctx) const {
    std::vector<Value> values;
    std::unordered_map<Row, bool, RowGroupHash, RowGroupEqual> seen;
    auto it = input->open(ctx, nullptr);
    Row row;
    while (it->next(row)) {
        checkCancelled();
        EvalScope scope{&row, nullptr};
        Row p{evaluate(*pivot, scope, ctx)};
        if (seen.emplace(p, true).second) values.push_back(std::move(p[0]));
    }
    std::stable_sort(values.begin(), values.end(), [](const Value& a, const Value& b) { return orderCompare(a, b) < 0; });
    return values;
}

namespace {

using Cells = std::unordered_map<Row, std::vector<Accumulator>, RowGroupHash, RowGroupEqual>;

// The pivot values met, each once, in the order met.
class PivotValues {
public:
    void meet(const Value& v) {
        Row p{v};
        if (seen_.emplace(std::move(p), true).second) values_.push_back(v);
    }
    // The headings: the IN list when there is one, else the values met in ascending order.
    std::vector<Value> headings(const CrosstabPlan& plan, ExecContext& ctx) {
        if (!plan.pivotIn.empty()) {
            std::vector<Value> fixed;
            EvalScope none{nullptr, nullptr};
            for (const auto& e : plan.pivotIn) fixed.push_back(evaluate(*e, none, ctx));
            return fixed;
        }
        std::stable_sort(values_.begin(), values_.end(),
                         [](const Value& a, const Value& b) { return orderCompare(a, b) < 0; });
        return values_;
    }

private:
    std::vector<Value> values_;
    std::unordered_map<Row, bool, RowGroupHash, RowGroupEqual> seen_;
};

// One group's result row: the SELECT items, then one cell per heading.
Row crosstabRow(const CrosstabPlan& plan, const Row& keys, const std::vector<Accumulator>& rowAccs, const Cells& cells,
                const std::vector<Value>& headings, ExecContext& ctx) {
    Row grouped = groupedRow(keys, rowAccs);
    EvalScope scope{&grouped, nullptr};
    Row r;
    for (const auto& item : plan.items) r.push_back(evaluate(*item, scope, ctx));
    for (const auto& v : headings) {
        auto cell = cells.find(Row{v});
        if (cell == cells.end()) {
            r.push_back(Value());
            continue;
        }
        Row cellRow = groupedRow(keys, cell->second);
        EvalScope cellScope{&cellRow, nullptr};
        r.push_back(evaluate(*plan.cell, cellScope, ctx));
    }
    return r;
}

void fillColumns(const CrosstabPlan& plan, const std::vector<Value>& headings, std::vector<ResultColumn>& columns) {
    columns = plan.itemColumns;
    for (const auto& v : headings) columns.push_back({v.isNull() ? "<>" : toText(v), plan.cellType});
}

bool sameKeys(const Row& a, const Row& b, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!sameGroup(a[i], b[i])) return false;
    return true;
}

// Past spillLimits().hashGroups groups: every input row becomes [keys..., pivot, row aggregate
// arguments..., cell aggregate arguments..., input position] and is sorted by its keys through the
// external sorter, so each group's rows follow one another in input order and a group is finished
// before the next starts. Groups leave in key order, as the hashed path sorts them; with ORDER BY
// they are sorted again, ties in the order the groups were first met, as the hashed path keeps them.
std::unique_ptr<RowIterator> runSorted(const CrosstabPlan& plan, ExecContext& ctx, std::vector<ResultColumn>& columns) {
    size_t keyCount = plan.keys.size();
    ExternalSorter sorter([keyCount](const Row& a, const Row& b) {
        for (size_t i = 0; i < keyCount; ++i)
            if (!sameGroup(a[i], b[i])) return orderCompare(a[i], b[i]) < 0;
        return false;
    });
    PivotValues pivots;
    auto it = plan.input->open(ctx, nullptr);
    Row row;
    int64_t position = 0;
    while (it->next(row)) {
        checkCancelled();
        EvalScope scope{&row, nullptr};
        Row entry;
        for (const auto& key : plan.keys) entry.push_back(evaluate(*key, scope, ctx));
        entry.push_back(evaluate(*plan.pivot, scope, ctx));
        pivots.meet(entry.back());
        for (const auto* specs : {&plan.rowAggregates, &plan.cellAggregates})
            for (const auto& spec : *specs)
                entry.push_back(spec.argument ? evaluate(*spec.argument, scope, ctx) : Value::longInt(1));
        entry.push_back(Value::currency(position++));
        sorter.add(std::move(entry));
    }
    it.reset();
    std::vector<Value> headings = pivots.headings(plan, ctx);
    fillColumns(plan, headings, columns);

    std::vector<SortKey> order = plan.order;
    size_t width = plan.items.size() + headings.size();
    order.push_back({width, false});  // the group's first input position
    ExternalSorter ordered([order](const Row& a, const Row& b) { return compareRows(a, b, order) < 0; });
    RowSpool inKeyOrder;
    auto sorted = sorter.finish();
    size_t rowArgs = keyCount + 1, cellArgs = rowArgs + plan.rowAggregates.size();
    bool pending = sorted->next(row);
    while (pending) {
        Row keys(row.begin(), row.begin() + static_cast<long>(keyCount));
        Value first = row.back();
        auto rowAccs = freshAccumulators(plan.rowAggregates);
        Cells cells;
        do {
            checkCancelled();
            for (size_t i = 0; i < rowAccs.size(); ++i) rowAccs[i].add(row[rowArgs + i]);
            Row p{row[keyCount]};
            auto cell = cells.find(p);
            if (cell == cells.end()) cell = cells.emplace(std::move(p), freshAccumulators(plan.cellAggregates)).first;
            for (size_t i = 0; i < cell->second.size(); ++i) cell->second[i].add(row[cellArgs + i]);
            pending = sorted->next(row);
        } while (pending && sameKeys(keys, row, keyCount));
        Row out = crosstabRow(plan, keys, rowAccs, cells, headings, ctx);
        if (plan.order.empty()) {
            inKeyOrder.add(std::move(out));
        } else {
            out.push_back(first);
            ordered.add(std::move(out));
        }
    }
    if (plan.order.empty()) return inKeyOrder.finish();
    struct WithoutPosition : RowIterator {
        std::unique_ptr<RowIterator> rows;
        bool next(Row& r) override {
            if (!rows->next(r)) return false;
            r.pop_back();
            return true;
        }
    };
    auto stripped = std::make_unique<WithoutPosition>();
    stripped->rows = ordered.finish();
    return stripped;
}

}  // namespace

std::unique_ptr<RowIterator> CrosstabPlan::run(ExecContext& ctx, std::vector<ResultColumn>& columns) const {
    struct Group {
        Row keys;
        std::vector<Accumulator> rowAccs;
        Cells cells;
    };
    std::vector<Group> groups;
    std::unordered_map<Row, size_t, RowGroupHash, RowGroupEqual> groupIndex;
    PivotValues pivots;

    auto it = input->open(ctx, nullptr);
    Row row;
    while (it->next(row)) {
        checkCancelled();
        EvalScope scope{&row, nullptr};
        Row k;
        for (const auto& key : keys) k.push_back(evaluate(*key, scope, ctx));
        auto found = groupIndex.find(k);
        size_t g;
        if (found == groupIndex.end()) {
            // Past the budget the input is read again and grouped by sorting, which spills.
            if (groups.size() >= spillLimits().hashGroups) {
                it.reset();
                groups.clear();
                groupIndex.clear();
                return runSorted(*this, ctx, columns);
            }
            g = groups.size();
            groups.push_back(Group{k, freshAccumulators(rowAggregates), {}});
            groupIndex.emplace(k, g);
        } else {
            g = found->second;
        }
        feed(groups[g].rowAccs, rowAggregates, scope, ctx);
        Row p{evaluate(*pivot, scope, ctx)};
        auto cell = groups[g].cells.find(p);
        if (cell == groups[g].cells.end()) cell = groups[g].cells.emplace(p, freshAccumulators(cellAggregates)).first;
        feed(cell->second, cellAggregates, scope, ctx);
        pivots.meet(p[0]);
    }

    std::vector<Value> headings = pivots.headings(*this, ctx);
    fillColumns(*this, headings, columns);

    std::vector<Row> out;
    for (const auto& g : groups) out.push_back(crosstabRow(*this, g.keys, g.rowAccs, g.cells, headings, ctx));
    std::vector<SortKey> keyOrder = order;
    if (keyOrder.empty()) {
        // Without ORDER BY the rows follow the GROUP BY keys, as Jet's grouping sorts them.
        std::vector<std::pair<Row, Row>> keyed;
        for (size_t i = 0; i < groups.size(); ++i) keyed.emplace_back(groups[i].keys, std::move(out[i]));
        std::vector<SortKey> byKeys;
        for (size_t i = 0; i < keys.size(); ++i) byKeys.push_back({i, false});
        std::stable_sort(keyed.begin(), keyed.end(),
                         [&](const auto& a, const auto& b) { return compareRows(a.first, b.first, byKeys) < 0; });
        out.clear();
        for (auto& [k, r] : keyed) out.push_back(std::move(r));
    } else {
        std::stable_sort(out.begin(), out.end(), [&](const Row& a, const Row& b) { return compareRows(a, b, keyOrder) < 0; });
    }
    return std::make_unique<MaterializedRows>(std::move(out));
}

std::unique_ptr<RowIterator> CrosstabNode::open(ExecContext& ctx, const EvalScope*) const {
    std::vector<ResultColumn> columns;
    return plan_->run(ctx, columns);
}

std::unique_ptr<RowIterator> CrosstabRowsNode::open(ExecContext&, const EvalScope*) const {
    if (!rows_) raise(err::Generic, "内部エラー: クロス集計の結果はすでに読まれています。");
    return std::move(rows_);
}

std::shared_ptr<CrosstabPlan> Planner::planCrosstab(const SelectStmt& stmt, const BindScope* outer) {
    if (stmt.cores.size() != 1 || outer) raise(notSupportedError("サブクエリとしての TRANSFORM"));
    const SelectCore& core = stmt.cores[0];
    auto plan = std::make_shared<CrosstabPlan>();
    std::vector<ScopeColumn> columns;
    plan->input = planFrom(core.from, core.where, nullptr, &core.items, columns);
    BindScope input{columns, &core.items, nullptr, nullptr};
    std::vector<SelectItem> items;
    std::vector<std::string> names, sources;
    expandItems(core, input, items, names, sources);

    AggregateBinding rows, cells;
    rows.input = cells.input = &input;
    BindScope aggScope{{}, &items, nullptr, nullptr};
    for (const auto& g : core.groupBy) {
        BoundPtr key = bindExpr(*g, input, nullptr);
        rows.keys.push_back(key);
        cells.keys.push_back(key);
        plan->keys.push_back(key);
        ScopeColumn named;
        if (g->kind == ExprKind::Column && key->op == BoundExpr::Op::Column && key->level == 0) named = columns[key->index];
        aggScope.columns.push_back(named);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        plan->items.push_back(bindExpr(*items[i].expr, aggScope, &rows));
        plan->itemColumns.push_back({names[i], plan->items.back()->type});
    }
    plan->cell = bindExpr(*stmt.transform->value, aggScope, &cells);
    plan->cellType = plan->cell->type;
    plan->pivot = bindExpr(*stmt.transform->pivot, input, nullptr);
    BindScope empty;
    for (const auto& e : stmt.transform->pivotIn) {
        plan->pivotIn.push_back(bindExpr(*e, empty, nullptr));
        if (plan->pivotIn.back()->op != BoundExpr::Op::Constant)
            raise(syntaxError(SyntaxContext::Transform, e->text(), 0, "定数", e->text()));
    }
    plan->rowAggregates = rows.specs;
    plan->cellAggregates = cells.specs;
    for (const auto& o : stmt.orderBy) {
        BoundPtr b = bindExpr(*o.expr, aggScope, &rows);
        std::optional<size_t> position;
        for (size_t i = 0; i < plan->items.size() && !position; ++i)
            if (sameBound(*b, *plan->items[i])) position = i;
        if (!position) raise(notSupportedError("SELECT 句にない式による TRANSFORM の並べ替え"));
        plan->order.push_back({*position, o.descending});
    }
    plan->rowAggregates = rows.specs;
    return plan;
}

}  // namespace jet::sql
