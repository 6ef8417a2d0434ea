// Subqueries inside expressions: planned like any query, with the enclosing row in scope.
#include "jet/sql/planner.h"
#include "jet/expr/sql_errors.h"

namespace jet::sql {

BoundPtr Planner::bindSubquery(const Expr& e, const BindScope& scope, BoundExpr::Op op) {
    int before = outerReferences_;
    PlannedQuery q = planSelect(*e.subquery, &scope);
    if (op != BoundExpr::Op::Exists && q.columns.size() != 1) raise(subqueryColumnsError());
    auto b = makeBound(op, e);
    b->subquery = std::make_shared<SubqueryState>();
    b->subquery->plan = q.plan;
    b->subquery->correlated = outerReferences_ != before;
    b->negated = e.negated;
    b->type = op == BoundExpr::Op::ScalarSubquery ? q.columns[0].type : ColumnType::Boolean;
    return b;
}

}  // namespace jet::sql
