// Sorting, DISTINCT and TOP. Sorting holds the rows in memory; rows are moved, not copied, and
// a sorted run is handed out by moving each row to the consumer.
#include <algorithm>
#include <cmath>

#include "jet/sql/plan_nodes.h"
#include "jet/sql/value_ops.h"

namespace jet::sql {

int compareRows(const Row& a, const Row& b, const std::vector<SortKey>& keys) {
    for (const auto& k : keys) {
        int c = orderCompare(a[k.column], b[k.column]);
        if (c != 0) return k.descending ? -c : c;
    }
    return 0;
}

namespace {

std::vector<Row> readAll(const PlanPtr& input, ExecContext& ctx, const EvalScope* outer) {
    std::vector<Row> rows;
    auto it = input->open(ctx, outer);
    Row row;
    while (it->next(row)) rows.push_back(std::move(row));
    return rows;
}

void sortRows(std::vector<Row>& rows, const std::vector<SortKey>& keys) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return compareRows(a, b, keys) < 0; });
}

}  // namespace

std::unique_ptr<RowIterator> SortNode::open(ExecContext& ctx, const EvalScope* outer) const {
    auto rows = readAll(input_, ctx, outer);
    sortRows(rows, keys_);
    return std::make_unique<MaterializedRows>(std::move(rows));
}

std::unique_ptr<RowIterator> DistinctNode::open(ExecContext& ctx, const EvalScope* outer) const {
    auto rows = readAll(input_, ctx, outer);
    std::vector<SortKey> keys;
    for (size_t i = 0; i < width_; ++i) keys.push_back({i, false});
    sortRows(rows, keys);
    std::vector<Row> unique;
    for (auto& r : rows) {
        bool same = !unique.empty();
        for (size_t i = 0; same && i < width_; ++i) same = sameGroup(unique.back()[i], r[i]);
        if (!same) unique.push_back(std::move(r));
    }
    return std::make_unique<MaterializedRows>(std::move(unique));
}

namespace {

class TopIterator : public RowIterator {
public:
    TopIterator(std::unique_ptr<RowIterator> input, size_t limit, const std::vector<SortKey>& tieKeys)
        : input_(std::move(input)), limit_(limit), tieKeys_(tieKeys) {}
    bool next(Row& row) override {
        if (done_ || !input_->next(row)) return false;
        if (taken_ < limit_) {
            ++taken_;
            if (taken_ == limit_) last_ = row;
            return true;
        }
        if (!tieKeys_.empty() && tiesWithLast(row)) return true;
        done_ = true;
        return false;
    }

private:
    // Ties are rows the sort cannot tell apart: "Osaka" and "osaka" tie although the sort puts
    // one first.
    bool tiesWithLast(const Row& row) const {
        for (const auto& k : tieKeys_)
            if (!sameGroup(row[k.column], last_[k.column])) return false;
        return true;
    }

    std::unique_ptr<RowIterator> input_;
    size_t limit_;
    const std::vector<SortKey>& tieKeys_;
    size_t taken_ = 0;
    bool done_ = false;
    Row last_;
};

}  // namespace

std::unique_ptr<RowIterator> TopNode::open(ExecContext& ctx, const EvalScope* outer) const {
    if (!percent_) {
        if (count_ <= 0) return std::make_unique<MaterializedRows>(std::vector<Row>{});
        return std::make_unique<TopIterator>(input_->open(ctx, outer), static_cast<size_t>(count_), tieKeys_);
    }
    auto rows = readAll(input_, ctx, outer);
    auto limit = static_cast<size_t>(std::ceil(static_cast<double>(rows.size()) * std::min(count_, 100.0) / 100.0));
    if (limit == 0) return std::make_unique<MaterializedRows>(std::vector<Row>{});
    return std::make_unique<TopIterator>(std::make_unique<MaterializedRows>(std::move(rows)), limit, tieKeys_);
}

}  // namespace jet::sql
