// Hash join and nested-loop join, both with Jet's INNER, LEFT and RIGHT semantics.
#include <unordered_map>

#include "jet/sql/plan_nodes.h"
#include "jet/expr/row_hash.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

namespace {

Row joined(const Row* left, size_t leftWidth, const Row* right, size_t rightWidth) {
    Row out;
    out.reserve(leftWidth + rightWidth);
    if (left) out.insert(out.end(), left->begin(), left->end());
    out.resize(leftWidth);
    if (right) out.insert(out.end(), right->begin(), right->end());
    out.resize(leftWidth + rightWidth);
    return out;
}

bool allTrue(const std::vector<BoundPtr>& conditions, const Row& row, ExecContext& ctx, const EvalScope* outer) {
    EvalScope scope{&row, outer};
    for (const auto& c : conditions)
        if (!evaluateCondition(*c, scope, ctx)) return false;
    return true;
}

// Evaluates join keys; false when one is Null (a Null key never joins).
bool keysOf(const std::vector<BoundPtr>& exprs, const Row& row, ExecContext& ctx, const EvalScope* outer, Row& keys) {
    EvalScope scope{&row, outer};
    keys.resize(exprs.size());
    for (size_t i = 0; i < exprs.size(); ++i) {
        keys[i] = evaluate(*exprs[i], scope, ctx);
        if (keys[i].isNull()) return false;
    }
    return true;
}

}  // namespace

// The side that is hashed ("build") is the right input, except for RIGHT joins, where the left
// input is hashed and the right input streams, so the preserved side is always the streamed one.
class HashJoinIterator : public RowIterator {
public:
    HashJoinIterator(const HashJoinNode& node, ExecContext& ctx, const EvalScope* outer)
        : node_(node), ctx_(ctx), outer_(outer), rightJoin_(node.kind_ == JoinKind::Right) {
        const PlanPtr& build = rightJoin_ ? node.left_ : node.right_;
        const auto& buildKeys = rightJoin_ ? node.leftKeys_ : node.rightKeys_;
        auto it = build->open(ctx, outer);
        Row row, keys;
        while (it->next(row)) {
            checkCancelled();
            if (keysOf(buildKeys, row, ctx, outer, keys)) table_[keys].push_back(row);
        }
        probe_ = (rightJoin_ ? node.right_ : node.left_)->open(ctx, outer);
    }

    bool next(Row& out) override {
        while (true) {
            while (matches_ && matchAt_ < matches_->size()) {
                checkCancelled();
                const Row& other = (*matches_)[matchAt_++];
                Row candidate = rightJoin_ ? joined(&other, node_.leftWidth_, &probeRow_, node_.rightWidth_)
                                           : joined(&probeRow_, node_.leftWidth_, &other, node_.rightWidth_);
                if (allTrue(node_.residual_, candidate, ctx_, outer_)) {
                    matched_ = true;
                    out = std::move(candidate);
                    return true;
                }
            }
            if (pendingOuter_ && !matched_) {
                pendingOuter_ = false;
                out = rightJoin_ ? joined(nullptr, node_.leftWidth_, &probeRow_, node_.rightWidth_)
                                 : joined(&probeRow_, node_.leftWidth_, nullptr, node_.rightWidth_);
                return true;
            }
            if (!probe_->next(probeRow_)) return false;
            matched_ = false;
            pendingOuter_ = node_.kind_ != JoinKind::Inner;
            matches_ = nullptr;
            matchAt_ = 0;
            Row keys;
            if (keysOf(rightJoin_ ? node_.rightKeys_ : node_.leftKeys_, probeRow_, ctx_, outer_, keys)) {
                auto found = table_.find(keys);
                if (found != table_.end()) matches_ = &found->second;
            }
        }
    }

private:
    const HashJoinNode& node_;
    ExecContext& ctx_;
    const EvalScope* outer_;
    bool rightJoin_;
    std::unordered_map<Row, std::vector<Row>, RowGroupHash, RowGroupEqual> table_;
    std::unique_ptr<RowIterator> probe_;
    Row probeRow_;
    const std::vector<Row>* matches_ = nullptr;
    size_t matchAt_ = 0;
    bool matched_ = false, pendingOuter_ = false;
};

std::unique_ptr<RowIterator> HashJoinNode::open(ExecContext& ctx, const EvalScope* outer) const {
    return std::make_unique<HashJoinIterator>(*this, ctx, outer);
}

class NestedLoopIterator : public RowIterator {
public:
    NestedLoopIterator(const NestedLoopJoinNode& node, ExecContext& ctx, const EvalScope* outer)
        : node_(node), ctx_(ctx), outer_(outer) {
        auto it = node.right_->open(ctx, outer);
        Row row;
        while (it->next(row)) {
            checkCancelled();
            right_.push_back(row);
        }
        rightMatched_.assign(right_.size(), false);
        left_ = node.left_->open(ctx, outer);
    }

    bool next(Row& out) override {
        while (true) {
            if (haveLeft_) {
                while (rightAt_ < right_.size()) {
                    checkCancelled();
                    size_t r = rightAt_++;
                    Row candidate = joined(&leftRow_, node_.leftWidth_, &right_[r], node_.rightWidth_);
                    if (allTrue(node_.condition_, candidate, ctx_, outer_)) {
                        leftMatched_ = true;
                        rightMatched_[r] = true;
                        out = std::move(candidate);
                        return true;
                    }
                }
                haveLeft_ = false;
                if (node_.kind_ == JoinKind::Left && !leftMatched_) {
                    out = joined(&leftRow_, node_.leftWidth_, nullptr, node_.rightWidth_);
                    return true;
                }
            }
            if (!leftDone_ && left_->next(leftRow_)) {
                haveLeft_ = true;
                leftMatched_ = false;
                rightAt_ = 0;
                continue;
            }
            leftDone_ = true;
            if (node_.kind_ != JoinKind::Right) return false;
            while (unmatchedAt_ < right_.size()) {
                size_t r = unmatchedAt_++;
                if (!rightMatched_[r]) {
                    out = joined(nullptr, node_.leftWidth_, &right_[r], node_.rightWidth_);
                    return true;
                }
            }
            return false;
        }
    }

private:
    const NestedLoopJoinNode& node_;
    ExecContext& ctx_;
    const EvalScope* outer_;
    std::vector<Row> right_;
    std::vector<bool> rightMatched_;
    std::unique_ptr<RowIterator> left_;
    Row leftRow_;
    bool haveLeft_ = false, leftMatched_ = false, leftDone_ = false;
    size_t rightAt_ = 0, unmatchedAt_ = 0;
};

std::unique_ptr<RowIterator> NestedLoopJoinNode::open(ExecContext& ctx, const EvalScope* outer) const {
    return std::make_unique<NestedLoopIterator>(*this, ctx, outer);
}

}  // namespace jet::sql
