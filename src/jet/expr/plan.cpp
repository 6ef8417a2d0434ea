#include "jet/expr/plan.h"

namespace jet::sql {

std::string planOutline(const PlanStep& step) {
    std::string out = step.tag;
    if (!step.target.empty()) return out + "(" + step.target + ")";
    if (step.inputs.empty()) return out;
    out += "(";
    for (size_t i = 0; i < step.inputs.size(); ++i) out += (i ? ", " : "") + planOutline(step.inputs[i]);
    return out + ")";
}

namespace {

void appendTree(std::string& out, const PlanStep& step, size_t depth) {
    out.append(depth * 2, ' ');
    out += step.operation;
    if (!step.target.empty()) out += " " + step.target;
    if (!step.detail.empty()) out += " (" + step.detail + ")";
    out += "\n";
    for (const auto& input : step.inputs) appendTree(out, input, depth + 1);
    for (const auto& subquery : step.subqueries) appendTree(out, subquery, depth + 1);
}

}  // namespace

std::string planTree(const PlanStep& step) {
    std::string out;
    appendTree(out, step, 0);
    return out;
}

}  // namespace jet::sql
