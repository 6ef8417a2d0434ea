// Grouping. Groups gather in a hash table; when there are more groups than it should hold, the
// input is read again and grouped by sorting instead (the sort spills to disk), so memory stays
// bounded by the budget however many groups there are.
#include <algorithm>
#include <unordered_map>

#include "jet/sql/plan_nodes.h"
#include "jet/expr/row_hash.h"
#include "jet/sql/spill.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

namespace {

std::vector<SortKey> ascendingKeys(size_t count) {
    std::vector<SortKey> keys;
    for (size_t i = 0; i < count; ++i) keys.push_back({i, false});
    return keys;
}

Row groupResult(Row keys, const std::vector<Accumulator>& accs) {
    for (const auto& acc : accs) keys.push_back(acc.result());
    return keys;
}

// Groups that follow one another in key order: adjacent rows of [keys..., arguments...] with equal
// keys make one group.
class SortedGroupIterator : public RowIterator {
public:
    SortedGroupIterator(std::unique_ptr<RowIterator> sorted, size_t keyCount, const std::vector<AggregateSpec>& specs)
        : sorted_(std::move(sorted)), keyCount_(keyCount), specs_(specs) {
        pending_ = sorted_->next(row_);
    }
    bool next(Row& out) override {
        if (!pending_) return false;
        Row keys(row_.begin(), row_.begin() + static_cast<long>(keyCount_));
        auto accs = freshAccumulators(specs_);
        do {
            for (size_t i = 0; i < specs_.size(); ++i) accs[i].add(row_[keyCount_ + i]);
            pending_ = sorted_->next(row_);
        } while (pending_ && sameKeys(keys));
        out = groupResult(std::move(keys), accs);
        return true;
    }

private:
    bool sameKeys(const Row& keys) const {
        for (size_t i = 0; i < keyCount_; ++i)
            if (!sameGroup(keys[i], row_[i])) return false;
        return true;
    }

    std::unique_ptr<RowIterator> sorted_;
    size_t keyCount_;
    const std::vector<AggregateSpec>& specs_;
    Row row_;
    bool pending_ = false;
};

}  // namespace

std::vector<Accumulator> freshAccumulators(const std::vector<AggregateSpec>& specs) {
    std::vector<Accumulator> accs;
    for (const auto& s : specs) accs.emplace_back(s.kind);
    return accs;
}

std::unique_ptr<RowIterator> AggregateNode::open(ExecContext& ctx, const EvalScope* outer) const {
    struct Group {
        Row keys;
        std::vector<Accumulator> accumulators;
    };
    std::vector<Group> groups;
    std::unordered_map<Row, size_t, RowGroupHash, RowGroupEqual> index;
    if (keys_.empty()) groups.push_back({{}, freshAccumulators(aggregates_)});

    auto input = input_->open(ctx, outer);
    Row row, keys;
    while (input->next(row)) {
        checkCancelled();
        EvalScope scope{&row, outer};
        size_t g = 0;
        if (!keys_.empty()) {
            keys.resize(keys_.size());
            for (size_t i = 0; i < keys_.size(); ++i) keys[i] = evaluate(*keys_[i], scope, ctx);
            auto found = index.find(keys);
            if (found == index.end()) {
                if (groups.size() >= spillLimits().hashGroups) return openSorted(ctx, outer);
                g = groups.size();
                groups.push_back({keys, freshAccumulators(aggregates_)});
                index.emplace(keys, g);
            } else {
                g = found->second;
            }
        }
        for (size_t i = 0; i < aggregates_.size(); ++i) {
            const auto& spec = aggregates_[i];
            groups[g].accumulators[i].add(spec.argument ? evaluate(*spec.argument, scope, ctx) : Value::longInt(1));
        }
    }

    // Jet groups by sorting, so grouped rows come out in key order; callers rely on that.
    std::vector<SortKey> order = ascendingKeys(keys_.size());
    std::vector<Row> out;
    out.reserve(groups.size());
    for (auto& g : groups) out.push_back(groupResult(std::move(g.keys), g.accumulators));
    if (!order.empty())
        std::stable_sort(out.begin(), out.end(), [&](const Row& a, const Row& b) { return compareRows(a, b, order) < 0; });
    return std::make_unique<MaterializedRows>(std::move(out));
}

std::unique_ptr<RowIterator> AggregateNode::openSorted(ExecContext& ctx, const EvalScope* outer) const {
    // Keys of one group compare equal here (the sort order alone would part "apple" from "APPLE"),
    // so the stable sort keeps each group's rows in input order, as First and Last need.
    size_t keyCount = keys_.size();
    ExternalSorter sorter([keyCount](const Row& a, const Row& b) {
        for (size_t i = 0; i < keyCount; ++i)
            if (!sameGroup(a[i], b[i])) return orderCompare(a[i], b[i]) < 0;
        return false;
    });
    auto input = input_->open(ctx, outer);
    Row row;
    while (input->next(row)) {
        checkCancelled();
        EvalScope scope{&row, outer};
        Row entry;
        entry.reserve(keys_.size() + aggregates_.size());
        for (const auto& k : keys_) entry.push_back(evaluate(*k, scope, ctx));
        for (const auto& a : aggregates_) entry.push_back(a.argument ? evaluate(*a.argument, scope, ctx) : Value::longInt(1));
        sorter.add(std::move(entry));
    }
    return std::make_unique<SortedGroupIterator>(sorter.finish(), keys_.size(), aggregates_);
}

}  // namespace jet::sql
