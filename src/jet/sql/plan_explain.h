#pragma once
// Pieces the plan nodes build their plan steps from: the statement's own text for an expression,
// and the plans of the subqueries an expression runs.
#include <string>
#include <vector>

#include "jet/expr/bound_expr.h"

namespace jet::sql {

// The expression as the statement wrote it; a value the planner made up, as a literal.
std::string expressionText(const BoundExpr& e);
std::string expressionsText(const std::vector<BoundPtr>& exprs, const std::string& separator);

// Adds to step.subqueries a step for each subquery inside the expressions (not inside the
// subqueries themselves: their own plans show those).
void addSubqueries(PlanStep& step, const std::vector<BoundPtr>& exprs);
void addSubqueries(PlanStep& step, const std::vector<AggregateSpec>& aggregates);

}  // namespace jet::sql
