// Sorting, DISTINCT and TOP. Rows are sorted through an external sorter, so a large input spills
// to temporary files instead of filling memory. DISTINCT gathers a few distinct rows in a hash table
// and past that budget drops the equal neighbours of the sorted rows; a small TOP keeps its best rows.
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "jet/sql/plan_nodes.h"
#include "jet/expr/row_hash.h"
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

std::unique_ptr<RowIterator> sortedRows(const PlanPtr& input, RowLess less, ExecContext& ctx, const EvalScope* outer) {
    ExternalSorter sorter(std::move(less));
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
    const std::vector<SortKey>& keys = keys_;
    return sortedRows(input_, [&keys](const Row& a, const Row& b) { return compareRows(a, b, keys) < 0; }, ctx, outer);
}

namespace {

// DISTINCT's order: rows that GROUP BY would put together follow one another (so "Osaka", 1 and
// "osaka", 1 are neighbours even when "Osaka", 2 sorts between them by the exact text), groups in
// ascending order, and within a group the order of an ORDER BY over the same columns.
bool distinctLess(const Row& a, const Row& b, const std::vector<SortKey>& keys) {
    for (const auto& k : keys)
        if (!sameGroup(a[k.column], b[k.column])) return orderCompare(a[k.column], b[k.column]) < 0;
    return compareRows(a, b, keys) < 0;
}

}  // namespace

std::unique_ptr<RowIterator> DistinctNode::open(ExecContext& ctx, const EvalScope* outer) const {
    std::vector<SortKey> keys;
    for (size_t i = 0; i < width_; ++i) keys.push_back({i, false});
    // Few distinct rows gather in a hash table. Each keeps the row a sort would put first among
    // its equals (the earliest of those that sort alike), so the result is the sorted one.
    std::unordered_map<Row, size_t, RowGroupHash, RowGroupEqual> seen;
    std::vector<Row> survivors;
    // One text column: a text met before, byte for byte, changes nothing (its group's survivor
    // sorts no later than it), and telling so by its bytes costs far less than by its collation key.
    std::unordered_set<std::string> textsSeen;
    const bool oneText = width_ == 1;
    auto input = input_->open(ctx, outer);
    Row row, key;
    while (input->next(row)) {
        checkCancelled();
        const bool text = oneText && row[0].kind() == ValueKind::Text;
        if (text && textsSeen.count(row[0].asText())) continue;
        if (text && textsSeen.size() < spillLimits().hashGroups) textsSeen.insert(row[0].asText());
        key.assign(row.begin(), row.begin() + static_cast<long>(width_));
        auto found = seen.find(key);
        if (found == seen.end()) {
            // Past the budget the input is read again and sorted, which spills.
            if (survivors.size() >= spillLimits().hashGroups) {
                auto less = [keys](const Row& a, const Row& b) { return distinctLess(a, b, keys); };
                return std::make_unique<AdjacentDistinctIterator>(sortedRows(input_, less, ctx, outer), width_);
            }
            seen.emplace(std::move(key), survivors.size());
            survivors.push_back(std::move(row));
        } else if (compareRows(row, survivors[found->second], keys) < 0) {
            survivors[found->second] = std::move(row);
        }
    }
    std::stable_sort(survivors.begin(), survivors.end(),
                     [&](const Row& a, const Row& b) { return distinctLess(a, b, keys); });
    return std::make_unique<MaterializedRows>(std::move(survivors));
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
    // A percentage needs the count first: the rows wait in a spool.
    RowSpool held;
    auto it = input_->open(ctx, outer);
    Row row;
    while (it->next(row)) {
        checkCancelled();
        held.add(std::move(row));
    }
    size_t total = held.size();
    auto limit = static_cast<size_t>(std::ceil(static_cast<double>(total) * std::min(count_, 100.0) / 100.0));
    if (limit == 0) return std::make_unique<MaterializedRows>(std::vector<Row>{});
    return std::make_unique<TopIterator>(held.finish(), limit, tieKeys_);
}

namespace {

bool tiedOnKeys(const Row& a, const Row& b, const std::vector<SortKey>& keys) {
    for (const auto& k : keys)
        if (!sameGroup(a[k.column], b[k.column])) return false;
    return true;
}

}  // namespace

// Where the rows are the projection of a table scan (filtered or not) and every sort key is one of
// the table's columns: the scan decodes the key columns first and hands out only the rows that
// `keep` says could still enter the kept rows, so most rows are never decoded whole.
std::unique_ptr<RowIterator> TopSortNode::openKeysFirst(ExecContext& ctx, const EvalScope* outer,
                                                        const std::function<bool(const Row&, const std::vector<size_t>&)>& keep) const {
    const auto* project = dynamic_cast<const ProjectNode*>(input_.get());
    if (!project) return nullptr;
    std::vector<size_t> keyColumns;
    for (const auto& k : keys_) {
        const BoundExpr& e = *project->exprs()[k.column];
        if (e.op != BoundExpr::Op::Column || e.level != 0) return nullptr;
        keyColumns.push_back(e.index);
    }
    const ScanNode* scan = dynamic_cast<const ScanNode*>(project->input().get());
    std::optional<FilterNode::ScanTest> filtered;
    if (const auto* filter = dynamic_cast<const FilterNode*>(project->input().get())) {
        filtered = filter->scanTest(ctx, outer);
        if (!filtered) return nullptr;
        if (filtered->nothing) return std::make_unique<MaterializedRows>(std::vector<Row>{});
        scan = filtered->scan;
    }
    if (!scan) return nullptr;
    size_t width = scan->table()->columns().size();
    RowTest test;
    test.columns = filtered ? filtered->test.columns : std::vector<bool>(width, false);
    for (size_t c : keyColumns) {
        if (c >= width) return nullptr;
        test.columns[c] = true;
    }
    std::function<bool(const Row&)> condition;
    if (filtered) condition = std::move(filtered->test.passes);
    test.passes = [condition = std::move(condition), keyColumns, &keep](const Row& row) {
        if (condition && !condition(row)) return false;
        return keep(row, keyColumns);
    };
    return project->openOver(scan->openWhere(std::move(test)), ctx, outer);
}

std::unique_ptr<RowIterator> TopSortNode::open(ExecContext& ctx, const EvalScope* outer) const {
    if (count_ == 0) return std::make_unique<MaterializedRows>(std::vector<Row>{});
    const std::vector<SortKey>& keys = keys_;
    auto less = [&keys](const Row& a, const Row& b) { return compareRows(a, b, keys) < 0; };
    // Equal rows go in after the ones already there, so they keep their input order as the
    // stable sort keeps it.
    std::multiset<Row, decltype(less)> kept(less);
    auto nth = kept.end();  // the n-th kept row, once there are n
    // The same test as below, on a table row whose key columns are `columns`: a row that neither
    // sorts before the last kept row nor ties with it is passed over.
    std::function<bool(const Row&, const std::vector<size_t>&)> keep = [&](const Row& row,
                                                                           const std::vector<size_t>& columns) {
        if (nth == kept.end()) return true;
        const Row& last = *kept.rbegin();
        for (size_t i = 0; i < keys.size(); ++i) {
            int c = orderCompare(row[columns[i]], last[keys[i].column]);
            if (keys[i].descending) c = -c;
            if (c < 0) return true;
            if (c > 0) break;
        }
        for (size_t i = 0; i < keys.size(); ++i)
            if (!sameGroup(row[columns[i]], last[keys[i].column])) return false;
        return true;
    };
    auto input = openKeysFirst(ctx, outer, keep);
    if (!input) input = input_->open(ctx, outer);
    Row row;
    while (input->next(row)) {
        checkCancelled();
        if (nth == kept.end()) {
            kept.insert(std::move(row));
            if (kept.size() == count_) nth = std::prev(kept.end());
            continue;
        }
        // The rows after the n-th are all tied with it, so the last kept row stands for them.
        if (!less(row, *kept.rbegin())) {
            if (tiedOnKeys(row, *kept.rbegin(), keys)) kept.insert(kept.end(), std::move(row));
            continue;
        }
        bool before = less(row, *nth);
        kept.insert(std::move(row));
        if (before) nth = std::prev(nth);
        // What a sorted read would pass on: the first n rows, then those tied with the n-th that
        // follow it without a break (a row that sorts into the run but is not tied ends it).
        auto cut = std::next(nth);
        while (cut != kept.end() && tiedOnKeys(*cut, *nth, keys)) ++cut;
        kept.erase(cut, kept.end());
    }
    std::vector<Row> out;
    out.reserve(kept.size());
    while (!kept.empty()) out.push_back(std::move(kept.extract(kept.begin()).value()));
    return std::make_unique<MaterializedRows>(std::move(out));
}

}  // namespace jet::sql
