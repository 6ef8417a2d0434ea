#pragma once
// The plan node kinds. Each streams where it can (scan, seek, filter, project, hash join probe,
// union); sort, distinct, grouping and a hash join's build side spill to temporary files past a
// memory budget (spill.h); the right side of a nested-loop join is held in memory.
#include <functional>
#include <optional>

#include "jet/expr/bound_expr.h"
#include "jet/sql/data_source.h"

namespace jet::sql {

// Reads every row of a table. With `locate`, each row carries where it is stored as a last
// column (RowCursor::location), for the statements that change the rows they find.
class ScanNode : public PlanNode {
public:
    explicit ScanNode(std::shared_ptr<TableSource> table, bool locate = false)
        : table_(std::move(table)), locate_(locate) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;
    const std::shared_ptr<TableSource>& table() const { return table_; }
    bool locates() const { return locate_; }
    // The rows that pass `test` (which sees the table's columns, not the location).
    std::unique_ptr<RowIterator> openWhere(RowTest test) const;

private:
    std::shared_ptr<TableSource> table_;
    bool locate_;
};

struct SeekBound {
    BoundPtr value;
    bool inclusive = true;
    bool textPrefix = false;  // value is a text the column begins with (see KeyBound)
};

// Reads an index range: equality values for the leading index columns, then an optional range
// on the next column. Values are evaluated at open time (parameters, enclosing rows). `locate`
// as for ScanNode.
class SeekNode : public PlanNode {
public:
    SeekNode(std::shared_ptr<TableSource> table, size_t index, std::vector<BoundPtr> equal,
             std::optional<SeekBound> lower, std::optional<SeekBound> upper, bool locate = false)
        : table_(std::move(table)), index_(index), equal_(std::move(equal)), lower_(std::move(lower)),
          upper_(std::move(upper)), locate_(locate) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;
    const std::shared_ptr<TableSource>& table() const { return table_; }
    size_t index() const { return index_; }

private:
    std::shared_ptr<TableSource> table_;
    size_t index_;
    std::vector<BoundPtr> equal_;
    std::optional<SeekBound> lower_, upper_;
    bool locate_;
};

// The rows whose indexed leading column equals a value of an IN subquery that does not depend on
// the row (`in`, x IN (SELECT ...)): one seek per value, in ascending order, instead of reading the
// whole table; the whole table after all when there are too many values for its size. The IN
// itself still filters the rows, as every seek's condition does.
class InSubquerySeekNode : public PlanNode {
public:
    InSubquerySeekNode(std::shared_ptr<TableSource> table, size_t index, BoundPtr in, bool locate)
        : table_(std::move(table)), index_(index), in_(std::move(in)), locate_(locate) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    std::shared_ptr<TableSource> table_;
    size_t index_;
    BoundPtr in_;
    bool locate_;
};

// Every row of a table in descending order of an index's keys (TableSource::backward).
class BackwardNode : public PlanNode {
public:
    BackwardNode(std::shared_ptr<TableSource> table, size_t index, bool locate)
        : table_(std::move(table)), index_(index), locate_(locate) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    std::shared_ptr<TableSource> table_;
    size_t index_;
    bool locate_;
};

// The distinct values of an index's leading column from its keys alone (TableSource::
// leadingKeyValues), ascending, without reading a row.
class IndexKeysNode : public PlanNode {
public:
    IndexKeysNode(std::shared_ptr<TableSource> table, size_t index) : table_(std::move(table)), index_(index) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    std::shared_ptr<TableSource> table_;
    size_t index_;
};

// The rows at the two ends of an index (TableSource::indexEnds), enough for Min and Max of its
// leading column; the whole table where the source cannot read them.
class IndexEndsNode : public PlanNode {
public:
    IndexEndsNode(std::shared_ptr<TableSource> table, size_t index) : table_(std::move(table)), index_(index) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    std::shared_ptr<TableSource> table_;
    size_t index_;
};

// Count(*) of a whole table, for each of `aggregates` Count(*) calls: the row count the table's
// definition keeps (TableSource::rowCount, where it is known).
class TableCountNode : public PlanNode {
public:
    TableCountNode(std::shared_ptr<TableSource> table, size_t aggregates)
        : table_(std::move(table)), aggregates_(aggregates) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    std::shared_ptr<TableSource> table_;
    size_t aggregates_;
};

// Keeps rows for which every condition is true. Conditions that read no column of the row are
// tested once before the input is opened, so WHERE 1=0 reads nothing.
class FilterNode : public PlanNode {
public:
    FilterNode(PlanPtr input, std::vector<BoundPtr> conditions);
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;
    const PlanPtr& input() const { return input_; }
    // The same conditions over another input.
    PlanPtr over(PlanPtr input) const;
    // When the input is a table scan and the conditions read only its columns, a test for the scan
    // to apply as it decodes (with `also`, when given, required too); nullopt otherwise, or when a
    // condition that reads no row already fails.
    struct ScanTest {
        const ScanNode* scan = nullptr;
        RowTest test;
        bool nothing = false;  // a condition that reads no row fails: no row passes
    };
    std::optional<ScanTest> scanTest(ExecContext& ctx, const EvalScope* outer) const;

private:
    PlanPtr input_;
    std::vector<BoundPtr> rowConditions_, onceConditions_;
};

class ProjectNode : public PlanNode {
public:
    ProjectNode(PlanPtr input, std::vector<BoundPtr> exprs) : input_(std::move(input)), exprs_(std::move(exprs)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;
    const PlanPtr& input() const { return input_; }
    const std::vector<BoundPtr>& exprs() const { return exprs_; }
    // The projection of other rows of the input's shape.
    std::unique_ptr<RowIterator> openOver(std::unique_ptr<RowIterator> rows, ExecContext& ctx, const EvalScope* outer) const;

private:
    PlanPtr input_;
    std::vector<BoundPtr> exprs_;
};

// Joins on equal keys: the right input is hashed, the left streams past it (past a budget both
// are partitioned to disk first). Rows come out as the left row followed by the right row; an
// outer side missing its partner gets Nulls.
class HashJoinNode : public PlanNode {
public:
    HashJoinNode(PlanPtr left, PlanPtr right, size_t leftWidth, size_t rightWidth, JoinKind kind,
                 std::vector<BoundPtr> leftKeys, std::vector<BoundPtr> rightKeys, std::vector<BoundPtr> residual)
        : left_(std::move(left)), right_(std::move(right)), leftWidth_(leftWidth), rightWidth_(rightWidth),
          kind_(kind), leftKeys_(std::move(leftKeys)), rightKeys_(std::move(rightKeys)), residual_(std::move(residual)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    friend class HashJoinIterator;
    PlanPtr left_, right_;
    size_t leftWidth_, rightWidth_;
    JoinKind kind_;
    std::vector<BoundPtr> leftKeys_, rightKeys_;  // leftKeys over left rows, rightKeys over right rows
    std::vector<BoundPtr> residual_;               // over the joined row
};

// Any join condition (or none: a cross join); the right input is held in memory.
class NestedLoopJoinNode : public PlanNode {
public:
    NestedLoopJoinNode(PlanPtr left, PlanPtr right, size_t leftWidth, size_t rightWidth, JoinKind kind,
                       std::vector<BoundPtr> condition)
        : left_(std::move(left)), right_(std::move(right)), leftWidth_(leftWidth), rightWidth_(rightWidth),
          kind_(kind), condition_(std::move(condition)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    friend class NestedLoopIterator;
    PlanPtr left_, right_;
    size_t leftWidth_, rightWidth_;
    JoinKind kind_;
    std::vector<BoundPtr> condition_;
};

// One empty accumulator per aggregate, for a new group.
std::vector<Accumulator> freshAccumulators(const std::vector<AggregateSpec>& specs);

// Groups rows by key values (Jet's grouping: Null with Null, text without regard to case) and
// emits one row per group, [keys..., aggregate results...], in key order. Without keys it emits
// exactly one row, even over no input. Past spillLimits().hashGroups groups it regroups by sorting.
class AggregateNode : public PlanNode {
public:
    AggregateNode(PlanPtr input, std::vector<BoundPtr> keys, std::vector<AggregateSpec> aggregates)
        : input_(std::move(input)), keys_(std::move(keys)), aggregates_(std::move(aggregates)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    std::unique_ptr<RowIterator> openSorted(ExecContext& ctx, const EvalScope* outer) const;

    PlanPtr input_;
    std::vector<BoundPtr> keys_;
    std::vector<AggregateSpec> aggregates_;
};

struct SortKey {
    size_t column = 0;
    bool descending = false;
};

class SortNode : public PlanNode {
public:
    SortNode(PlanPtr input, std::vector<SortKey> keys) : input_(std::move(input)), keys_(std::move(keys)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    PlanPtr input_;
    std::vector<SortKey> keys_;
};

// Drops rows equal (as GROUP BY compares) to another in the first `width` columns, keeping the one
// an ORDER BY of those columns would put first; like Jet, the survivors come out in ascending
// order of those columns.
class DistinctNode : public PlanNode {
public:
    DistinctNode(PlanPtr input, size_t width) : input_(std::move(input)), width_(width) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    PlanPtr input_;
    size_t width_;
};

// DISTINCT of one column whose values come in ascending order (an index's keys): equal neighbours
// fold into the one a sort would put first, without a hash table. Should a value come out of
// order after all (keys that order otherwise than SQL compares), the result is the plain
// DISTINCT's, `fallback`.
class OrderedDistinctNode : public PlanNode {
public:
    OrderedDistinctNode(PlanPtr ordered, PlanPtr fallback) : ordered_(std::move(ordered)), fallback_(std::move(fallback)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    PlanPtr ordered_, fallback_;
};

// Appends each row's position in its input (1, 2, ...) as a last column. The inputs it numbers
// (a table read, a stored query) give their rows in the same order every time they are opened, so
// the number names the record within one statement.
class RowNumberNode : public PlanNode {
public:
    explicit RowNumberNode(PlanPtr input) : input_(std::move(input)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    PlanPtr input_;
};

// Passes on the first row of each combination of values in the key columns, in input order,
// holding only the keys seen.
class KeyDistinctNode : public PlanNode {
public:
    KeyDistinctNode(PlanPtr input, std::vector<size_t> keys) : input_(std::move(input)), keys_(std::move(keys)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    PlanPtr input_;
    std::vector<size_t> keys_;
};

// TOP n or TOP n PERCENT. With sort keys, rows tied with the last one taken come along too.
class TopNode : public PlanNode {
public:
    TopNode(PlanPtr input, double count, bool percent, std::vector<SortKey> tieKeys)
        : input_(std::move(input)), count_(count), percent_(percent), tieKeys_(std::move(tieKeys)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    PlanPtr input_;
    double count_;
    bool percent_;
    std::vector<SortKey> tieKeys_;
};

// TOP n (not PERCENT) over ORDER BY without sorting the whole input: it keeps only the rows that
// can still be among the first n in order, ties with the n-th included, and gives exactly the rows
// a full sort followed by TopNode would give, in the same order.
class TopSortNode : public PlanNode {
public:
    TopSortNode(PlanPtr input, std::vector<SortKey> keys, size_t count)
        : input_(std::move(input)), keys_(std::move(keys)), count_(count) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    std::unique_ptr<RowIterator> openKeysFirst(
        ExecContext& ctx, const EvalScope* outer,
        const std::function<bool(const Row&, const std::vector<size_t>&)>& keep) const;

    PlanPtr input_;
    std::vector<SortKey> keys_;
    size_t count_;
};

class ConcatNode : public PlanNode {
public:
    explicit ConcatNode(std::vector<PlanPtr> inputs) : inputs_(std::move(inputs)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    std::vector<PlanPtr> inputs_;
};

// Cuts rows to their first `width` columns (dropping sort keys that were carried along).
class TrimNode : public PlanNode {
public:
    TrimNode(PlanPtr input, size_t width) : input_(std::move(input)), width_(width) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    PlanPtr input_;
    size_t width_;
};

class RowsNode : public PlanNode {
public:
    explicit RowsNode(std::vector<Row> rows) : rows_(std::move(rows)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    std::vector<Row> rows_;
};

int compareRows(const Row& a, const Row& b, const std::vector<SortKey>& keys);

}  // namespace jet::sql
