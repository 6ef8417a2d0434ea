#include <algorithm>
#include <unordered_map>

#include "jet/sql/plan_nodes.h"
#include "jet/sql/row_hash.h"

namespace jet::sql {

std::unique_ptr<RowIterator> AggregateNode::open(ExecContext& ctx, const EvalScope* outer) const {
    struct Group {
        Row keys;
        std::vector<Accumulator> accumulators;
    };
    std::vector<Group> groups;
    std::unordered_map<Row, size_t, RowGroupHash, RowGroupEqual> index;
    auto newGroup = [&](Row keys) {
        Group g;
        g.keys = std::move(keys);
        for (const auto& a : aggregates_) g.accumulators.emplace_back(a.kind);
        groups.push_back(std::move(g));
        return groups.size() - 1;
    };
    if (keys_.empty()) newGroup({});

    auto input = input_->open(ctx, outer);
    Row row, keys;
    while (input->next(row)) {
        EvalScope scope{&row, outer};
        size_t g = 0;
        if (!keys_.empty()) {
            keys.resize(keys_.size());
            for (size_t i = 0; i < keys_.size(); ++i) keys[i] = evaluate(*keys_[i], scope, ctx);
            auto found = index.find(keys);
            if (found == index.end()) {
                g = newGroup(keys);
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
    std::vector<SortKey> order;
    for (size_t i = 0; i < keys_.size(); ++i) order.push_back({i, false});
    std::vector<Row> out;
    out.reserve(groups.size());
    for (auto& g : groups) {
        Row r = std::move(g.keys);
        for (const auto& acc : g.accumulators) r.push_back(acc.result());
        out.push_back(std::move(r));
    }
    if (!order.empty())
        std::stable_sort(out.begin(), out.end(), [&](const Row& a, const Row& b) { return compareRows(a, b, order) < 0; });
    return std::make_unique<MaterializedRows>(std::move(out));
}

}  // namespace jet::sql
