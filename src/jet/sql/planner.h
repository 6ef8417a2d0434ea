#pragma once
// Turns a parsed SELECT into a plan: resolves names, pushes conditions to the tables they
// concern, picks index seeks and hash joins, and names the result columns as Jet does.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jet/sql/ast.h"
#include "jet/sql/bound_expr.h"
#include "jet/sql/crosstab.h"
#include "jet/sql/executor.h"
#include "jet/sql/plan_nodes.h"

namespace jet::sql {

struct ScopeColumn {
    std::string table;  // the alias or table name that qualifies it
    std::string name;
    ColumnType type = ColumnType::Text;
    bool hidden = false;  // carried for the engine's own use (a row's identity); no name reaches it
};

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

// The names an expression can use: the columns of its row, the SELECT list's aliases (Jet lets
// later expressions and WHERE use them), then the enclosing query's scope.
struct BindScope {
    std::vector<ScopeColumn> columns;
    const std::vector<SelectItem>* aliases = nullptr;
    const BindScope* aliasScope = nullptr;  // where alias expressions are bound (the FROM row)
    const BindScope* outer = nullptr;
};

// Parameter slots for the whole statement: declared (PARAMETERS), named by use, or '?'.
class ParamRegistry {
public:
    explicit ParamRegistry(const QueryParameters& supplied) : supplied_(supplied) {}
    void declare(const std::vector<ParamDecl>& decls);
    size_t slotForName(const std::string& name);
    size_t slotForOrdinal(int ordinal);
    // The value of every slot; a slot nobody supplied is the provider's missing-parameter error.
    std::vector<Value> resolve() const;

private:
    struct Slot {
        std::string name;  // empty for '?'
        int ordinal = -1;
    };
    const QueryParameters& supplied_;
    std::vector<ParamDecl> declared_;
    std::vector<Slot> slots_;
};

struct PlannedQuery {
    PlanPtr plan;
    std::vector<ResultColumn> columns;
    std::vector<std::string> sourceTables;  // per column: the table a plain column came from
};

class Planner {
public:
    Planner(SqlCatalog& catalog, ParamRegistry& params) : catalog_(catalog), params_(params) {}

    // A TRANSFORM query anywhere but at the top is refused.
    PlannedQuery planSelect(const SelectStmt& stmt, const BindScope* outer);
    std::shared_ptr<CrosstabPlan> planCrosstab(const SelectStmt& stmt, const BindScope* outer);
    BoundPtr bind(const Expr& e, const BindScope& scope);
    PlannedRowTargets planRowTargets(const std::vector<TableRefPtr>& from, const ExprPtr& where);

    struct AggregateBinding;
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

    // planner_bind.cpp
    BoundPtr bindExpr(const Expr& e, const BindScope& scope, AggregateBinding* agg);
    BoundPtr bindColumn(const Expr& e, const BindScope& scope, AggregateBinding* agg);
    BoundPtr bindFunction(const Expr& e, const BindScope& scope, AggregateBinding* agg);
    BoundPtr bindSubquery(const Expr& e, const BindScope& scope, BoundExpr::Op op);
    BoundPtr bindAggregated(const Expr& e, const BindScope& aggScope, AggregateBinding& agg);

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
    ParamRegistry& params_;
    std::set<std::string> viewsInProgress_;
    std::set<std::string> aliasesInProgress_;
    int outerReferences_ = 0;  // counts references to enclosing rows, to tell correlated subqueries
};

// What a grouped query's expressions are bound against: the grouped row holds the GROUP BY keys,
// then one value per aggregate call met while binding.
struct Planner::AggregateBinding {
    const BindScope* input = nullptr;
    std::vector<BoundPtr> keys;
    std::vector<AggregateSpec> specs;
};

// Conjuncts of an AND chain.
void splitConjuncts(const ExprPtr& e, std::vector<ExprPtr>& out);
bool hasAggregate(const Expr& e);
// Parses text that must hold a statement (a stored query), raising its syntax error.
Statement parseStatementOrThrow(std::string_view sql);
ColumnType typeOfValue(const Value& v);

}  // namespace jet::sql
