// DISTINCT along an index: the values arrive sorted, so each differs from the one before or joins
// its group, and nothing needs hashing.
#include "jet/common/cancellation.h"
#include "jet/expr/value_ops.h"
#include "jet/sql/plan_nodes.h"

namespace jet::sql {

std::unique_ptr<RowIterator> OrderedDistinctNode::open(ExecContext& ctx, const EvalScope* outer) const {
    std::vector<Row> groups;
    auto input = ordered_->open(ctx, outer);
    Row row;
    while (input->next(row)) {
        checkCancelled();
        if (!groups.empty()) {
            Row& last = groups.back();
            int order = orderCompare(row[0], last[0]);
            if (sameGroup(row[0], last[0])) {
                // "ABC" before "abc", as DistinctNode keeps the one an ORDER BY puts first.
                if (order < 0) last = std::move(row);
                continue;
            }
            if (order < 0) return fallback_->open(ctx, outer);
        }
        groups.push_back(std::move(row));
    }
    return std::make_unique<MaterializedRows>(std::move(groups));
}

}  // namespace jet::sql
