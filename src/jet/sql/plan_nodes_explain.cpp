// What each plan node tells about itself for `qrnl sql --plan` and the plan outline.
#include "jet/sql/crosstab.h"
#include "jet/sql/plan_explain.h"
#include "jet/sql/plan_nodes.h"

namespace jet::sql {

namespace {

// Fills a PlanStep with no inputs; target and detail default to empty, and each caller pushes its
// children's steps into inputs itself.
PlanStep step(std::string tag, std::string operation, std::string target = {}, std::string detail = {}) {
    PlanStep s;
    s.tag = std::move(tag);
    s.operation = std::move(operation);
    s.target = std::move(target);
    s.detail = std::move(detail);
    return s;
}

// Shows an index as "table.index", for example table Orders with index 0 named PrimaryKey gives
// "Orders.PrimaryKey"; index must lie within table.indexes().
std::string indexName(const TableSource& table, size_t index) {
    return table.name() + "." + table.indexes()[index].name;
}

// The table column at the given position of the index's key; "?" when position is past the index's
// columns, as when SeekNode asks for the range column after equalities on every index column
// (two-column index, two equal values, position 2).
std::string columnName(const TableSource& table, size_t index, size_t position) {
    const auto& columns = table.indexes()[index].columns;
    return position < columns.size() ? table.columns()[columns[position]].name : "?";
}

// Column numbers are shown counting from 1, so keys {0 ascending, 2 descending} read "column 1,
// column 3 DESC".
std::string sortKeysText(const std::vector<SortKey>& keys) {
    std::string out;
    for (size_t i = 0; i < keys.size(); ++i)
        out += (i ? ", " : "") + std::string("column ") + std::to_string(keys[i].column + 1) +
               (keys[i].descending ? " DESC" : "");
    return out;
}

// Every kind other than Left, Right and Cross is shown as "inner".
std::string joinKindText(JoinKind kind) {
    switch (kind) {
    case JoinKind::Left: return "left outer";
    case JoinKind::Right: return "right outer";
    case JoinKind::Cross: return "cross";
    default: return "inner";
    }
}

// Joins two detail texts with "; ", dropping whichever is empty: ("a = b", "") gives "a = b" and
// ("", "x > 1") gives "x > 1".
std::string withDetail(std::string first, const std::string& more) {
    if (more.empty()) return first;
    return first.empty() ? more : first + "; " + more;
}

}  // namespace

PlanStep ScanNode::explain() const { return step("Scan", "full scan", table_->name()); }

PlanStep SeekNode::explain() const {
    std::vector<std::string> parts;
    for (size_t i = 0; i < equal_.size(); ++i)
        parts.push_back(columnName(*table_, index_, i) + " = " + expressionText(*equal_[i]));
    // The range bounds apply to the index column right after those with equalities.
    const std::string column = columnName(*table_, index_, equal_.size());
    // A text-prefix lower bound is shown alone as "begins with", and any upper bound is left out
    // of the detail.
    if (lower_ && lower_->textPrefix) {
        parts.push_back(column + " begins with " + expressionText(*lower_->value));
    } else {
        if (lower_) parts.push_back(column + (lower_->inclusive ? " >= " : " > ") + expressionText(*lower_->value));
        if (upper_) parts.push_back(column + (upper_->inclusive ? " <= " : " < ") + expressionText(*upper_->value));
    }
    std::string detail;
    for (size_t i = 0; i < parts.size(); ++i) detail += (i ? " AND " : "") + parts[i];
    // With no equalities and no bounds the seek reads the whole index in key order, so it is
    // labelled that way rather than as a seek.
    return step("Seek", parts.empty() ? "key-order read" : "index seek", indexName(*table_, index_), detail);
}

PlanStep InSubquerySeekNode::explain() const {
    PlanStep s = step("InSeek", "index seek for each IN value", indexName(*table_, index_),
                      columnName(*table_, index_, 0) + " IN subquery; the whole table when the values are many");
    return s;
}

PlanStep BackwardNode::explain() const {
    return step("Backward", "key-order read", indexName(*table_, index_), "descending");
}

PlanStep IndexKeysNode::explain() const {
    return step("IndexKeys", "index keys read", indexName(*table_, index_), "each value once, no rows read");
}

PlanStep IndexEndsNode::explain() const {
    return step("IndexEnds", "index ends", indexName(*table_, index_), "first and last keys");
}

PlanStep TableCountNode::explain() const {
    return step("TableCount", "stored row count", table_->name(), "Count(*) from the table definition");
}

PlanStep FilterNode::explain() const {
    // The once-conditions come first, in the order the node tests them: before the input is
    // opened, then per row.
    std::vector<BoundPtr> all = onceConditions_;
    all.insert(all.end(), rowConditions_.begin(), rowConditions_.end());
    PlanStep s = step("Filter", "filter", {}, expressionsText(all, " AND "));
    s.inputs.push_back(input_->explain());
    addSubqueries(s, all);
    return s;
}

// A projection adds no step of its own; its input's step stands for it, with the projected
// expressions' subqueries attached there.
PlanStep ProjectNode::explain() const {
    PlanStep s = input_->explain();
    addSubqueries(s, exprs_);
    return s;
}

PlanStep HashJoinNode::explain() const {
    std::string keys;
    // Pairs leftKeys_[i] with rightKeys_[i]; rightKeys_ is expected to be as long as leftKeys_.
    for (size_t i = 0; i < leftKeys_.size(); ++i)
        keys += (i ? " AND " : "") + expressionText(*leftKeys_[i]) + " = " + expressionText(*rightKeys_[i]);
    // Residual conditions follow the key equalities after "; ", or stand alone when there are no
    // keys.
    PlanStep s = step("HashJoin", "hash join " + joinKindText(kind_), {},
                      withDetail(keys, expressionsText(residual_, " AND ")));
    s.inputs = {left_->explain(), right_->explain()};
    addSubqueries(s, residual_);
    return s;
}

PlanStep NestedLoopJoinNode::explain() const {
    PlanStep s = step("NestedLoop", "nested loop join " + joinKindText(kind_), {},
                      condition_.empty() ? "every pair" : expressionsText(condition_, " AND "));
    s.inputs = {left_->explain(), right_->explain()};
    addSubqueries(s, condition_);
    return s;
}

PlanStep AggregateNode::explain() const {
    // Any grouping is labelled a hash aggregate, even though past the group limit the node
    // regroups by sorting.
    PlanStep s = keys_.empty() ? step("Aggregate", "aggregate", {}, "one group")
                               : step("Aggregate", "hash aggregate", {}, "group by " + expressionsText(keys_, ", "));
    s.inputs.push_back(input_->explain());
    addSubqueries(s, keys_);
    addSubqueries(s, aggregates_);
    return s;
}

PlanStep SortNode::explain() const {
    PlanStep s = step("Sort", "sort", {}, "by " + sortKeysText(keys_));
    s.inputs.push_back(input_->explain());
    return s;
}

PlanStep DistinctNode::explain() const {
    PlanStep s = step("Distinct", "distinct", {}, "first " + std::to_string(width_) + " columns");
    s.inputs.push_back(input_->explain());
    return s;
}

PlanStep OrderedDistinctNode::explain() const {
    PlanStep s = step("IndexDistinct", "distinct along the index", {}, "equal neighbours fold");
    s.inputs.push_back(ordered_->explain());
    return s;
}

// Row numbering adds no step; the numbered input's step is shown.
PlanStep RowNumberNode::explain() const { return input_->explain(); }

PlanStep KeyDistinctNode::explain() const {
    PlanStep s = step("DistinctRow", "distinct records");
    s.inputs.push_back(input_->explain());
    return s;
}

PlanStep TopNode::explain() const {
    // The count is cut to a whole number for display, so 2.5 percent shows as "2 percent".
    std::string count = std::to_string(static_cast<long long>(count_));
    PlanStep s = step("Top", "top", {}, percent_ ? count + " percent" : count + " rows");
    s.inputs.push_back(input_->explain());
    return s;
}

PlanStep TopSortNode::explain() const {
    PlanStep s = step("TopSort", "top-n heap", {}, std::to_string(count_) + " rows by " + sortKeysText(keys_));
    s.inputs.push_back(input_->explain());
    return s;
}

PlanStep ConcatNode::explain() const {
    PlanStep s = step("Union", "union all");
    for (const auto& input : inputs_) s.inputs.push_back(input->explain());
    return s;
}

// Trimming columns adds no step; its input's step is shown.
PlanStep TrimNode::explain() const { return input_->explain(); }

PlanStep RowsNode::explain() const {
    // "1 row" but "0 rows" and "3 rows".
    return step("Rows", "constant rows", {}, std::to_string(rows_.size()) + (rows_.size() == 1 ? " row" : " rows"));
}

PlanStep CrosstabNode::explain() const {
    // The detail is built with withDetail, so a crosstab without keys or without a pivot shows
    // only the part it has.
    PlanStep s = step("Crosstab", "crosstab", {},
                      withDetail(plan_->keys.empty() ? "" : "group by " + expressionsText(plan_->keys, ", "),
                                 plan_->pivot ? "pivot " + expressionText(*plan_->pivot) : ""));
    s.inputs.push_back(plan_->input->explain());
    return s;
}

// Its rows were made before the plan was handed on: nothing below it is left to show.
PlanStep CrosstabRowsNode::explain() const { return step("Crosstab", "crosstab rows"); }

}  // namespace jet::sql
