#pragma once
// Turns a parsed SELECT into a plan: resolves names, pushes conditions to the tables they
// concern, picks index seeks and hash joins, and names the result columns as Jet does.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "jet/expr/ast.h"
#include "jet/expr/binder.h"
#include "jet/expr/bound_expr.h"
#include "jet/sql/crosstab.h"
#include "jet/sql/executor.h"
#include "jet/sql/plan_nodes.h"

namespace jet::sql {

// What tells the records of each table, stored query or subquery of FROM apart, in a hidden last
// column of its rows: nothing, a running number (enough for DISTINCTROW within one statement), or
// for a stored table where each row is stored (what UPDATE and DELETE need to change it; other
// leaves are numbered).
enum class RecordIdentity { None, Number, Location };

// One table, stored query or subquery of FROM: where its columns sit in the FROM row and, when
// rows carry their identity, the hidden column holding it.
struct FromLeaf {
    size_t begin = 0, end = 0;
    size_t rowNumber = 0;
    std::string label;      // the alias or name its columns are qualified with
    std::shared_ptr<TableSource> table;  // the stored table, when rowNumber holds row locations
};

// The rows FROM ... WHERE ... gives a statement that changes them, each leaf's row location (or
// number) carried in its hidden column: planned as the same SELECT would be, index seeks included.
struct PlannedRowTargets {
    PlanPtr plan;
    std::vector<ScopeColumn> columns;
    std::vector<FromLeaf> leaves;
};

struct PlannedQuery {
    PlanPtr plan;
    std::vector<ResultColumn> columns;
    std::vector<std::string> sourceTables;  // per column: the table a plain column came from
};

class Planner : public ExprBinder {
public:
    Planner(SqlCatalog& catalog, ParamRegistry& params) : ExprBinder(params), catalog_(catalog) {}

    // A TRANSFORM query anywhere but at the top is refused.
    PlannedQuery planSelect(const SelectStmt& stmt, const BindScope* outer);
    std::shared_ptr<CrosstabPlan> planCrosstab(const SelectStmt& stmt, const BindScope* outer);
    PlannedRowTargets planRowTargets(const std::vector<TableRefPtr>& from, const ExprPtr& where);

    struct Relation;

private:
    using RelationPtr = std::unique_ptr<Relation>;

    // planner.cpp
    PlannedQuery planCore(const SelectCore& core, const std::vector<OrderItem>& orderBy, const BindScope* outer,
                          bool applyOrder);
    PlannedQuery planUnion(const SelectStmt& stmt, const BindScope* outer);
    void expandItems(const SelectCore& core, const BindScope& scope, std::vector<SelectItem>& items,
                     std::vector<std::string>& names, std::vector<std::string>& sources);
    PlannedQuery planView(const std::string& name);

    BoundPtr bindSubquery(const Expr& e, const BindScope& scope, BoundExpr::Op op) override;

    // planner_from.cpp
    RelationPtr buildRelation(const TableRef& ref, const BindScope* outer, RecordIdentity identity);
    PlanPtr materialize(Relation& rel, const BindScope* outer);
    PlanPtr planTableAccess(Relation& rel, std::vector<BoundPtr>& conditions);
    // With leaves given, every table and subquery of FROM carries its records' identity in a
    // hidden column (numbers unless told otherwise), so DISTINCTROW can tell the records apart;
    // leaves then lists them.
    PlanPtr planFrom(const std::vector<TableRefPtr>& from, const ExprPtr& where, const BindScope* outer,
                     const std::vector<SelectItem>* aliases, std::vector<ScopeColumn>& columns,
                     std::vector<FromLeaf>* leaves = nullptr, RecordIdentity identity = RecordIdentity::Number);
    // DISTINCTROW: keeps one row per combination of the records that the SELECT list reads from.
    PlanPtr distinctRecords(PlanPtr plan, const std::vector<FromLeaf>& leaves, const std::vector<BoundPtr>& items);
    PlanPtr joinPlans(PlanPtr left, size_t leftWidth, PlanPtr right, size_t rightWidth, JoinKind kind,
                      const std::vector<BoundPtr>& conditions);


    SqlCatalog& catalog_;
    std::set<std::string> viewsInProgress_;
    // The column names the SELECT core being planned reads from its FROM tables; a table of that
    // FROM decodes only those. Empty while no core says (every column is read).
    std::optional<std::vector<std::string>> columnsRead_;
};

// Parses text that must hold a statement (a stored query), raising its syntax error.
Statement parseStatementOrThrow(std::string_view sql);

}  // namespace jet::sql
