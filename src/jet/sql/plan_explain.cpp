#include "jet/sql/plan_explain.h"

#include "jet/expr/conversions.h"

namespace jet::sql {

std::string expressionText(const BoundExpr& e) {
    if (e.source && e.end > e.pos) return e.text();
    if (e.op == BoundExpr::Op::Constant) {
        if (e.constant.isNull()) return "Null";
        if (e.constant.kind() == ValueKind::Text) return "'" + e.constant.asText() + "'";
        return toText(e.constant);
    }
    return "?";
}

std::string expressionsText(const std::vector<BoundPtr>& exprs, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < exprs.size(); ++i) out += (i ? separator : "") + expressionText(*exprs[i]);
    return out;
}

namespace {

std::string subqueryKind(const BoundExpr& e) {
    switch (e.op) {
    case BoundExpr::Op::InSubquery: return e.negated ? "NOT IN subquery" : "IN subquery";
    case BoundExpr::Op::Exists: return e.negated ? "NOT EXISTS subquery" : "EXISTS subquery";
    case BoundExpr::Op::Quantified: return e.all ? "ALL subquery" : "ANY subquery";
    default: return "scalar subquery";
    }
}

void collect(PlanStep& step, const BoundExpr& e) {
    if (e.subquery) {
        PlanStep sub;
        sub.tag = "Subquery";
        sub.operation = subqueryKind(e);
        sub.detail = e.subquery->correlated ? "run for each row" : "run once";
        sub.inputs.push_back(e.subquery->plan->explain());
        step.subqueries.push_back(std::move(sub));
    }
    for (const auto& a : e.args)
        if (a) collect(step, *a);
}

}  // namespace

void addSubqueries(PlanStep& step, const std::vector<BoundPtr>& exprs) {
    for (const auto& e : exprs)
        if (e) collect(step, *e);
}

void addSubqueries(PlanStep& step, const std::vector<AggregateSpec>& aggregates) {
    for (const auto& a : aggregates)
        if (a.argument) collect(step, *a.argument);
}

}  // namespace jet::sql
