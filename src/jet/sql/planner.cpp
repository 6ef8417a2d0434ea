// SELECT planning: FROM and WHERE, grouping, the SELECT list with Jet's column names, DISTINCT,
// ORDER BY, TOP and UNION.
#include "jet/sql/planner.h"

#include <utility>

#include "jet/expr/conversions.h"
#include "jet/expr/parser.h"
#include "jet/expr/sql_errors.h"
#include "jet/expr/text_util.h"
#include "jet/sql/columns_read.h"
#include "jet/sql/plan_index_order.h"

namespace jet::sql {

Statement parseStatementOrThrow(std::string_view sql) {
    auto parsed = parseStatement(sql);
    if (!parsed.isOk()) raise(parsed.error());
    return std::move(parsed.value());
}

namespace {

size_t fromLeafCount(const TableRef& ref) {
    if (ref.kind == TableRef::Kind::Join) return fromLeafCount(*ref.left) + fromLeafCount(*ref.right);
    return 1;
}

size_t fromLeafCount(const std::vector<TableRefPtr>& from) {
    size_t n = 0;
    for (const auto& ref : from) n += fromLeafCount(*ref);
    return n;
}

// ORDER BY and TOP over the rows: a small TOP keeps its best rows as they come instead of sorting
// them all; rows that come in order already are only counted.
PlanPtr sortedAndTop(PlanPtr plan, const std::vector<SortKey>& keys, const std::optional<TopClause>& top, bool ordered) {
    constexpr double kKeptTopRows = 10000;
    if (!ordered && top && !top->percent && !keys.empty() && top->count <= kKeptTopRows)
        return std::make_shared<TopSortNode>(plan, keys, top->count > 0 ? static_cast<size_t>(top->count) : 0);
    if (!ordered && !keys.empty()) plan = std::make_shared<SortNode>(plan, keys);
    if (top) plan = std::make_shared<TopNode>(plan, top->count, top->percent, keys);
    return plan;
}

}  // namespace

PlannedQuery Planner::planSelect(const SelectStmt& stmt, const BindScope* outer) {
    // A query nested in FROM or in a view reads its own tables' columns, not its enclosing core's.
    auto enclosingReads = std::exchange(columnsRead_, std::nullopt);
    struct Restore {
        std::optional<std::vector<std::string>>& member;
        std::optional<std::vector<std::string>> saved;
        ~Restore() { member = std::move(saved); }
    } restore{columnsRead_, std::move(enclosingReads)};
    if (stmt.transform) {
        auto crosstab = planCrosstab(stmt, nullptr);
        // The enclosing query binds to the crosstab's columns before anything runs; without an IN
        // list they come from the data, so its headings are read now and then held fixed.
        if (crosstab->pivotIn.empty()) {
            ExecContext now;
            now.params = params_.resolve();
            for (auto& heading : crosstab->headings(now)) {
                auto constant = std::make_shared<BoundExpr>();
                constant->constant = std::move(heading);
                crosstab->pivotIn.push_back(std::move(constant));
            }
        }
        PlannedQuery q;
        q.columns = crosstab->itemColumns;
        ExecContext none;
        EvalScope noRow;
        for (const auto& heading : crosstab->pivotIn) {
            Value v = evaluate(*heading, noRow, none);
            q.columns.push_back({v.isNull() ? "<>" : toText(v), crosstab->cellType});
        }
        q.sourceTables.assign(q.columns.size(), "");
        q.plan = std::make_shared<CrosstabNode>(crosstab);
        return q;
    }
    if (stmt.cores.size() > 1) return planUnion(stmt, outer);
    return planCore(stmt.cores[0], stmt.orderBy, outer, true);
}

// Expands * and t.* into the columns they stand for and gives every item its result name:
// the alias, a column's own name (qualified by its table when two columns share the name), or
// Expr1000, Expr1001, ... for other expressions.
void Planner::expandItems(const SelectCore& core, const BindScope& scope, std::vector<SelectItem>& items,
                          std::vector<std::string>& names, std::vector<std::string>& sources) {
    for (const auto& item : core.items) {
        if (item.expr->kind != ExprKind::Star) {
            items.push_back(item);
            continue;
        }
        bool any = false;
        for (const auto& c : scope.columns) {
            if (c.hidden) continue;
            if (!item.expr->qualifier.empty() && !equalsIgnoreCase(item.expr->qualifier, c.table)) continue;
            auto col = std::make_shared<Expr>();
            col->kind = ExprKind::Column;
            col->qualifier = c.table;
            col->name = c.name;
            col->source = std::make_shared<const std::string>(c.table.empty() ? c.name : c.table + "." + c.name);
            col->end = col->source->size();
            items.push_back(SelectItem{col, {}});
            any = true;
        }
        if (!any && !item.expr->qualifier.empty()) raise(noSuchTableError(item.expr->qualifier));
        if (!any) raise(syntaxError(SyntaxContext::Select, "*", 0, "FROM 句"));
    }
    int exprNumber = 1000;
    for (const auto& item : items) {
        std::string source;
        if (!item.alias.empty()) {
            names.push_back(item.alias);
        } else if (item.expr->kind == ExprKind::Column) {
            names.push_back(item.expr->name);
            source = item.expr->qualifier;
            if (source.empty())
                for (const auto& c : scope.columns)
                    if (equalsIgnoreCase(c.name, item.expr->name)) source = c.table;
        } else {
            names.push_back("Expr" + std::to_string(exprNumber++));
        }
        sources.push_back(source);
    }
    std::vector<bool> clash(names.size(), false);
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < names.size(); ++j)
            if (j != i && !sources[i].empty() && equalsIgnoreCase(names[i], names[j]) &&
                !equalsIgnoreCase(sources[i], sources[j]))
                clash[i] = true;
    for (size_t i = 0; i < names.size(); ++i)
        if (clash[i]) names[i] = sources[i] + "." + names[i];
}

PlannedQuery Planner::planCore(const SelectCore& core, const std::vector<OrderItem>& orderBy, const BindScope* outer,
                               bool applyOrder) {
    if (!core.intoTable.empty()) raise(notSupportedError("SELECT ... INTO"));
    std::vector<ScopeColumn> columns;
    std::vector<SelectItem> items;
    // DISTINCTROW compares records, not values, and only a join has records to fold.
    bool distinctRow = core.quantifier == Quantifier::DistinctRow && fromLeafCount(core.from) > 1;
    std::vector<FromLeaf> leaves;
    // Aliases are visible to WHERE (Jet resolves them there), so the FROM scope carries them.
    columnsRead_ = columnNamesRead(core, applyOrder ? &orderBy : nullptr);
    PlanPtr plan = planFrom(core.from, core.where, outer, &core.items, columns, distinctRow ? &leaves : nullptr);
    columnsRead_.reset();
    BindScope input{columns, &core.items, nullptr, outer};
    std::vector<std::string> names, sources;
    expandItems(core, input, items, names, sources);
    input.aliases = &items;

    bool grouped = !core.groupBy.empty() || (core.having && hasAggregate(*core.having));
    for (const auto& item : items) grouped = grouped || hasAggregate(*item.expr);
    if (applyOrder)
        for (const auto& o : orderBy) grouped = grouped || hasAggregate(*o.expr);

    AggregateBinding agg;
    BindScope aggScope{{}, &items, nullptr, outer};
    const BindScope* itemScope = &input;
    AggregateBinding* aggPtr = nullptr;
    if (grouped) {
        agg.input = &input;
        for (const auto& g : core.groupBy) {
            agg.keys.push_back(bindExpr(*g, input, nullptr));
            ScopeColumn named;
            if (g->kind == ExprKind::Column && agg.keys.back()->op == BoundExpr::Op::Column && agg.keys.back()->level == 0)
                named = columns[agg.keys.back()->index];
            aggScope.columns.push_back(named);
        }
        itemScope = &aggScope;
        aggPtr = &agg;
    }

    std::vector<BoundPtr> exprs;
    PlannedQuery result;
    for (size_t i = 0; i < items.size(); ++i) {
        exprs.push_back(bindExpr(*items[i].expr, *itemScope, aggPtr));
        result.columns.push_back({names[i], exprs.back()->type});
        result.sourceTables.push_back(sources[i]);
    }
    BoundPtr having = core.having ? bindExpr(*core.having, *itemScope, aggPtr) : nullptr;

    std::vector<SortKey> sortKeys;
    if (applyOrder) {
        for (const auto& o : orderBy) {
            const Expr& e = *o.expr;
            std::optional<size_t> position;
            if (e.kind == ExprKind::Literal && e.literal.kind() == ValueKind::Long) {
                long n = e.literal.asLong();
                if (n < 1 || static_cast<size_t>(n) > items.size()) raise(badOrderByOrdinalError(e.text()));
                position = static_cast<size_t>(n - 1);
            } else if (e.kind == ExprKind::Column && e.qualifier.empty()) {
                for (size_t i = 0; i < items.size() && !position; ++i)
                    if (!items[i].alias.empty() && equalsIgnoreCase(items[i].alias, e.name)) position = i;
            }
            if (!position) {
                BoundPtr b = bindExpr(e, *itemScope, aggPtr);
                for (size_t i = 0; i < exprs.size() && !position; ++i)
                    if (sameBound(*b, *exprs[i])) position = i;
                if (!position) {
                    position = exprs.size();
                    exprs.push_back(b);
                }
            }
            sortKeys.push_back({*position, o.descending});
        }
    }

    if (grouped) {
        for (size_t i = 0; i < agg.specs.size(); ++i) aggScope.columns.push_back({});
        PlanPtr counted = agg.keys.empty() && !having ? storedCountFor(plan, agg.specs) : nullptr;
        if (agg.keys.empty() && !having)
            if (PlanPtr ends = indexEndsFor(plan, agg.specs)) plan = ends;
        plan = counted ? counted : std::make_shared<AggregateNode>(plan, agg.keys, agg.specs);
        if (having) plan = std::make_shared<FilterNode>(plan, std::vector<BoundPtr>{having});
    } else {
        if (having) plan = std::make_shared<FilterNode>(plan, std::vector<BoundPtr>{having});
        if (distinctRow) plan = distinctRecords(plan, leaves, {exprs.begin(), exprs.begin() + items.size()});
    }
    // Rows read along the primary key need no sort when ORDER BY names the key's columns.
    bool ordered = false;
    if (!grouped && !having && !distinctRow && core.quantifier != Quantifier::Distinct)
        if (PlanPtr walked = inKeyOrder(plan, sortKeys, exprs)) {
            plan = walked;
            ordered = true;
        }
    size_t width = items.size();
    // DISTINCT of one indexed column whose keys hold its values reads them from the index, sorted.
    PlanPtr walked = core.quantifier == Quantifier::Distinct && !grouped && !having && exprs.size() == 1
                         ? indexKeysFor(plan, *exprs[0]) : nullptr;
    plan = std::make_shared<ProjectNode>(plan, exprs);
    if (core.quantifier == Quantifier::Distinct) plan = std::make_shared<DistinctNode>(plan, width);
    if (walked) plan = std::make_shared<OrderedDistinctNode>(std::make_shared<ProjectNode>(walked, exprs), plan);
    plan = sortedAndTop(std::move(plan), sortKeys, core.top, ordered);
    if (exprs.size() != width) plan = std::make_shared<TrimNode>(plan, width);
    result.plan = plan;
    return result;
}

PlannedQuery Planner::planUnion(const SelectStmt& stmt, const BindScope* outer) {
    std::vector<PlanPtr> parts;
    PlannedQuery first;
    bool distinct = false;
    for (size_t i = 0; i < stmt.cores.size(); ++i) {
        PlannedQuery part = planCore(stmt.cores[i], {}, outer, false);
        if (i == 0) first = part;
        else if (part.columns.size() != first.columns.size()) raise(unionColumnCountError());
        if (i > 0 && !stmt.unionAll[i - 1]) distinct = true;
        parts.push_back(part.plan);
    }
    PlanPtr plan = std::make_shared<ConcatNode>(parts);
    if (distinct) plan = std::make_shared<DistinctNode>(plan, first.columns.size());
    std::vector<SortKey> keys;
    for (const auto& o : stmt.orderBy) {
        const Expr& e = *o.expr;
        std::optional<size_t> position;
        if (e.kind == ExprKind::Literal && e.literal.kind() == ValueKind::Long) {
            long n = e.literal.asLong();
            if (n >= 1 && static_cast<size_t>(n) <= first.columns.size()) position = static_cast<size_t>(n - 1);
        } else if (e.kind == ExprKind::Column) {
            for (size_t i = 0; i < first.columns.size() && !position; ++i)
                if (equalsIgnoreCase(first.columns[i].name, e.name) ||
                    equalsIgnoreCase(first.columns[i].name, e.qualifier + "." + e.name))
                    position = i;
        }
        if (!position) raise(syntaxError(SyntaxContext::OrderBy, e.text(), 0, "結果の列名", e.text()));
        keys.push_back({*position, o.descending});
    }
    if (!keys.empty()) plan = std::make_shared<SortNode>(plan, keys);
    first.plan = plan;
    return first;
}

}  // namespace jet::sql
