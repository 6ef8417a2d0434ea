#pragma once
// Name resolution and expression binding: parsed expressions become bound ones whose columns are
// positions in a row of a known scope. A query planner binds subqueries by planning them; an
// expression standing alone (a validation rule, a default value) has no subqueries to bind.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "jet/expr/ast.h"
#include "jet/expr/bound_expr.h"
#include "jet/expr/parameters.h"

namespace jet::sql {

struct ScopeColumn {
    std::string table;  // the alias or table name that qualifies it
    std::string name;
    ColumnType type = ColumnType::Text;
    bool hidden = false;  // carried for the engine's own use (a row's identity); no name reaches it
};

// The names an expression can use: the columns of its row, the SELECT list's aliases (Jet lets
// later expressions and WHERE use them), then the enclosing query's scope.
struct BindScope {
    std::vector<ScopeColumn> columns;
    const std::vector<SelectItem>* aliases = nullptr;
    const BindScope* aliasScope = nullptr;  // where alias expressions are bound (the FROM row)
    const BindScope* outer = nullptr;
};

class ExprBinder {
public:
    explicit ExprBinder(ParamRegistry& params) : params_(params) {}
    virtual ~ExprBinder() = default;

    BoundPtr bind(const Expr& e, const BindScope& scope);

    struct AggregateBinding;

protected:
    BoundPtr bindExpr(const Expr& e, const BindScope& scope, AggregateBinding* agg);
    // Refused here: only a planner can run a subquery.
    virtual BoundPtr bindSubquery(const Expr& e, const BindScope& scope, BoundExpr::Op op);

    ParamRegistry& params_;
    int outerReferences_ = 0;  // counts references to enclosing rows, to tell correlated subqueries

private:
    BoundPtr bindColumn(const Expr& e, const BindScope& scope, AggregateBinding* agg);
    BoundPtr bindFunction(const Expr& e, const BindScope& scope, AggregateBinding* agg);
    BoundPtr bindAggregated(const Expr& e, const BindScope& aggScope, AggregateBinding& agg);

    std::set<std::string> aliasesInProgress_;
};

// What a grouped query's expressions are bound against: the grouped row holds the GROUP BY keys,
// then one value per aggregate call met while binding.
struct ExprBinder::AggregateBinding {
    const BindScope* input = nullptr;
    std::vector<BoundPtr> keys;
    std::vector<AggregateSpec> specs;
};

// A bound node of the given kind, carrying the source text of `source`.
BoundPtr makeBound(BoundExpr::Op op, const Expr& source);
// Conjuncts of an AND chain.
void splitConjuncts(const ExprPtr& e, std::vector<ExprPtr>& out);
bool hasAggregate(const Expr& e);
ColumnType typeOfValue(const Value& v);

}  // namespace jet::sql
