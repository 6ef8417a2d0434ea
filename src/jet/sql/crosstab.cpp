#include "jet/sql/crosstab.h"

#include <algorithm>
#include <unordered_map>

#include "jet/expr/conversions.h"
#include "jet/sql/planner.h"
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

std::vector<Row> CrosstabPlan::run(ExecContext& ctx, std::vector<ResultColumn>& columns) const {
    struct Group {
        Row keys;
        std::vector<Accumulator> rowAccs;
        std::unordered_map<Row, std::vector<Accumulator>, RowGroupHash, RowGroupEqual> cells;
    };
    std::vector<Group> groups;
    std::unordered_map<Row, size_t, RowGroupHash, RowGroupEqual> groupIndex;
    std::vector<Value> pivotValues;
    std::unordered_map<Row, bool, RowGroupHash, RowGroupEqual> seenPivot;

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
        if (seenPivot.emplace(p, true).second) pivotValues.push_back(p[0]);
    }

    if (!pivotIn.empty()) {
        pivotValues.clear();
        EvalScope none{nullptr, nullptr};
        for (const auto& e : pivotIn) pivotValues.push_back(evaluate(*e, none, ctx));
    } else {
        std::stable_sort(pivotValues.begin(), pivotValues.end(),
                         [](const Value& a, const Value& b) { return orderCompare(a, b) < 0; });
    }

    columns = itemColumns;
    for (const auto& v : pivotValues) columns.push_back({v.isNull() ? "<>" : toText(v), cellType});

    std::vector<Row> out;
    for (const auto& g : groups) {
        Row grouped = groupedRow(g.keys, g.rowAccs);
        EvalScope scope{&grouped, nullptr};
        Row r;
        for (const auto& item : items) r.push_back(evaluate(*item, scope, ctx));
        for (const auto& v : pivotValues) {
            auto cell = g.cells.find(Row{v});
            if (cell == g.cells.end()) {
                r.push_back(Value());
                continue;
            }
            Row cellRow = groupedRow(g.keys, cell->second);
            EvalScope cellScope{&cellRow, nullptr};
            r.push_back(evaluate(*this->cell, cellScope, ctx));
        }
        out.push_back(std::move(r));
    }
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
    return out;
}

std::unique_ptr<RowIterator> CrosstabNode::open(ExecContext& ctx, const EvalScope*) const {
    std::vector<ResultColumn> columns;
    return std::make_unique<MaterializedRows>(plan_->run(ctx, columns));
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
