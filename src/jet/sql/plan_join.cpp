// Hash join and nested-loop join, both with Jet's INNER, LEFT and RIGHT semantics.
#include <unordered_map>

#include "jet/sql/plan_nodes.h"
#include "jet/expr/row_hash.h"
#include "jet/sql/spill.h"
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
// A build side past spillLimits().joinBytes goes to disk: both sides are split by key hash into
// partition files, each partition is joined on its own, and the results are merged back into the
// order of the streamed side, so a spilled join gives the rows an in-memory one gives, in order.
class HashJoinIterator : public RowIterator {
public:
    using Table = std::unordered_map<Row, std::vector<Row>, RowGroupHash, RowGroupEqual>;

    static std::unique_ptr<RowIterator> open(const HashJoinNode& node, ExecContext& ctx, const EvalScope* outer) {
        bool rightJoin = node.kind_ == JoinKind::Right;
        auto table = std::make_unique<Table>();
        auto build = (rightJoin ? node.left_ : node.right_)->open(ctx, outer);
        size_t bytes = 0;
        Row row, keys;
        while (build->next(row)) {
            checkCancelled();
            if (!keysOf(buildKeys(node), row, ctx, outer, keys)) continue;
            bytes += rowFootprint(row) + rowFootprint(keys);
            (*table)[keys].push_back(std::move(row));
            if (bytes > spillLimits().joinBytes) return spilled(node, ctx, outer, std::move(table), *build);
        }
        auto probe = (rightJoin ? node.right_ : node.left_)->open(ctx, outer);
        return std::make_unique<HashJoinIterator>(node, ctx, outer, std::move(table), std::move(probe));
    }

    HashJoinIterator(const HashJoinNode& node, ExecContext& ctx, const EvalScope* outer, std::unique_ptr<Table> table,
                     std::unique_ptr<RowIterator> probe)
        : node_(node), ctx_(ctx), outer_(outer), rightJoin_(node.kind_ == JoinKind::Right), table_(std::move(table)),
          probe_(std::move(probe)) {}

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
            if (keysOf(probeKeys(node_), probeRow_, ctx_, outer_, keys)) {
                auto found = table_->find(keys);
                if (found != table_->end()) matches_ = &found->second;
            }
        }
    }

private:
    static constexpr size_t kPartitions = 16;

    static const std::vector<BoundPtr>& buildKeys(const HashJoinNode& node) {
        return node.kind_ == JoinKind::Right ? node.leftKeys_ : node.rightKeys_;
    }
    static const std::vector<BoundPtr>& probeKeys(const HashJoinNode& node) {
        return node.kind_ == JoinKind::Right ? node.rightKeys_ : node.leftKeys_;
    }

    // The streamed row's place in its input rides behind its columns through the partition files;
    // joined() cuts it off the joined row, and it orders the partitions' results when they merge.
    static Value position(uint64_t n) { return Value::currency(static_cast<int64_t>(n)); }
    static int64_t positionOf(const Row& row) { return row.back().asCurrency().scaled; }

    static std::unique_ptr<RowIterator> spilled(const HashJoinNode& node, ExecContext& ctx, const EvalScope* outer,
                                                std::unique_ptr<Table> held, RowIterator& buildRest) {
        Partitions build, probe;
        // Rows of one key keep their order: those held come first, in the order they were added.
        for (auto& [keys, rows] : *held)
            for (const auto& r : rows) build.put(keys, r);
        held.reset();
        Row row, keys;
        while (buildRest.next(row)) {
            checkCancelled();
            if (keysOf(buildKeys(node), row, ctx, outer, keys)) build.put(keys, row);
        }
        auto streamed = (node.kind_ == JoinKind::Right ? node.right_ : node.left_)->open(ctx, outer);
        uint64_t at = 0;
        while (streamed->next(row)) {
            checkCancelled();
            bool keyed = keysOf(probeKeys(node), row, ctx, outer, keys);
            // A row without a key joins nothing; an outer join still passes it on, from any partition.
            if (!keyed && node.kind_ == JoinKind::Inner) continue;
            if (!keyed) keys.clear();
            row.push_back(position(at++));
            probe.put(keys, row);
        }
        std::vector<std::FILE*> results;
        for (size_t p = 0; p < kPartitions; ++p) {
            auto table = std::make_unique<Table>();
            auto rows = readRows(build.release(p));
            while (rows->next(row)) {
                checkCancelled();
                keysOf(buildKeys(node), row, ctx, outer, keys);
                (*table)[keys].push_back(std::move(row));
            }
            HashJoinIterator part(node, ctx, outer, std::move(table), readRows(probe.release(p)));
            std::FILE* out = openSpillFile();
            results.push_back(out);
            while (part.next(row)) {
                row.push_back(part.probeRow_.back());
                writeRow(out, row);
            }
        }
        auto merged = mergeRuns(std::move(results),
                                [](const Row& a, const Row& b) { return positionOf(a) < positionOf(b); });
        return std::make_unique<WithoutPosition>(std::move(merged));
    }

    // Rows split by the hash of their keys into files.
    class Partitions {
    public:
        Partitions() {
            for (auto*& f : files_) f = openSpillFile();
        }
        ~Partitions() {
            for (auto* f : files_)
                if (f) std::fclose(f);
        }
        void put(const Row& keys, const Row& row) { writeRow(files_[RowGroupHash{}(keys) % kPartitions], row); }
        std::FILE* release(size_t p) {
            std::FILE* f = files_[p];
            files_[p] = nullptr;
            return f;
        }

    private:
        std::FILE* files_[kPartitions];
    };

    class WithoutPosition : public RowIterator {
    public:
        explicit WithoutPosition(std::unique_ptr<RowIterator> rows) : rows_(std::move(rows)) {}
        bool next(Row& row) override {
            if (!rows_->next(row)) return false;
            row.pop_back();
            return true;
        }

    private:
        std::unique_ptr<RowIterator> rows_;
    };

    const HashJoinNode& node_;
    ExecContext& ctx_;
    const EvalScope* outer_;
    bool rightJoin_;
    std::unique_ptr<Table> table_;
    std::unique_ptr<RowIterator> probe_;
    Row probeRow_;
    const std::vector<Row>* matches_ = nullptr;
    size_t matchAt_ = 0;
    bool matched_ = false, pendingOuter_ = false;
};

std::unique_ptr<RowIterator> HashJoinNode::open(ExecContext& ctx, const EvalScope* outer) const {
    return HashJoinIterator::open(*this, ctx, outer);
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
