// Row numbers and first-of-each-key filtering, the two halves of DISTINCTROW.
#include <unordered_set>

#include "jet/sql/plan_nodes.h"
#include "jet/expr/row_hash.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

namespace {

class RowNumberIterator : public RowIterator {
public:
    explicit RowNumberIterator(std::unique_ptr<RowIterator> input) : input_(std::move(input)) {}
    // Counting starts at 1 for the first row this iterator passes on and rises by one per row. The
    // number is appended after the input's columns as a double value.
    bool next(Row& row) override {
        if (!input_->next(row)) return false;
        row.push_back(Value::dbl(static_cast<double>(++count_)));
        return true;
    }

private:
    std::unique_ptr<RowIterator> input_;
    uint64_t count_ = 0;
};

class KeyDistinctIterator : public RowIterator {
public:
    KeyDistinctIterator(std::unique_ptr<RowIterator> input, const std::vector<size_t>& keys)
        : input_(std::move(input)), keys_(keys) {}
    // Rows whose key combination was seen before are skipped. Only the extracted key values go
    // into seen_, so memory grows with the number of distinct keys and not with the width of the
    // rows.
    bool next(Row& row) override {
        while (input_->next(row)) {
            checkCancelled();
            Row key;
            key.reserve(keys_.size());
            for (size_t k : keys_) key.push_back(row[k]);
            if (seen_.insert(std::move(key)).second) return true;
        }
        return false;
    }

private:
    std::unique_ptr<RowIterator> input_;
    // A reference to the node's own key list, so the node must outlive every iterator it opened.
    const std::vector<size_t>& keys_;
    std::unordered_set<Row, RowGroupHash, RowGroupEqual> seen_;
};

}  // namespace

std::unique_ptr<RowIterator> RowNumberNode::open(ExecContext& ctx, const EvalScope* outer) const {
    return std::make_unique<RowNumberIterator>(input_->open(ctx, outer));
}

std::unique_ptr<RowIterator> KeyDistinctNode::open(ExecContext& ctx, const EvalScope* outer) const {
    return std::make_unique<KeyDistinctIterator>(input_->open(ctx, outer), keys_);
}

}  // namespace jet::sql
