// Sorting, DISTINCT and TOP. Rows are sorted through an external sorter, so a large input spills
// to temporary files instead of filling memory; DISTINCT then drops neighbours that are equal.
#include <algorithm>
#include <cmath>

#include "jet/sql/plan_nodes.h"
#include "jet/sql/spill.h"
#include "jet/expr/value_ops.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

int compareRows(const Row& a, const Row& b, const std::vector<SortKey>& keys) {
    for (const auto& k : keys) {
        int c = orderCompare(a[k.column], b[k.column]);
        if (c != 0) return k.descending ? -c : c;
    }
    return 0;
}

namespace {

std::unique_ptr<RowIterator> sortedRows(const PlanPtr& input, const std::vector<SortKey>& keys, ExecContext& ctx,
                                        const EvalScope* outer) {
    ExternalSorter sorter([keys](const Row& a, const Row& b) { return compareRows(a, b, keys) < 0; });
    auto it = input->open(ctx, outer);
    Row row;
    while (it->next(row)) {
        checkCancelled();
        sorter.add(std::move(row));
    }
    return sorter.finish();
}

class AdjacentDistinctIterator : public RowIterator {
public:
    AdjacentDistinctIterator(std::unique_ptr<RowIterator> sorted, size_t width) : sorted_(std::move(sorted)), width_(width) {}
    bool next(Row& row) override {
        while (sorted_->next(row)) {
            bool same = any_;
            for (size_t i = 0; same && i < width_; ++i) same = sameGroup(last_[i], row[i]);
            if (same) continue;
            any_ = true;
            last_.assign(row.begin(), row.begin() + static_cast<long>(width_));
            return true;
        }
        return false;
    }

private:
    std::unique_ptr<RowIterator> sorted_;
    size_t width_;
    bool any_ = false;
    Row last_;
};

}  // namespace

std::unique_ptr<RowIterator> SortNode::open(ExecContext& ctx, const EvalScope* outer) const {
    return sortedRows(input_, keys_, ctx, outer);
}

std::unique_ptr<RowIterator> DistinctNode::open(ExecContext& ctx, const EvalScope* outer) const {
    std::vector<SortKey> keys;
    for (size_t i = 0; i < width_; ++i) keys.push_back({i, false});
    return std::make_unique<AdjacentDistinctIterator>(sortedRows(input_, keys, ctx, outer), width_);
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
    // A percentage needs the count first: the rows wait in a sorter that keeps them as they came.
    ExternalSorter held([](const Row&, const Row&) { return false; });
    size_t total = 0;
    auto it = input_->open(ctx, outer);
    Row row;
    while (it->next(row)) {
        checkCancelled();
        held.add(std::move(row));
        ++total;
    }
    auto limit = static_cast<size_t>(std::ceil(static_cast<double>(total) * std::min(count_, 100.0) / 100.0));
    if (limit == 0) return std::make_unique<MaterializedRows>(std::vector<Row>{});
    return std::make_unique<TopIterator>(held.finish(), limit, tieKeys_);
}

}  // namespace jet::sql
