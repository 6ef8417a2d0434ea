#pragma once
// Query plans: a tree of nodes built once per statement; open() starts a fresh pull-based
// iterator over the node's rows, so a correlated subquery simply opens its plan again.
#include <memory>
#include <string>
#include <vector>

#include "jet/expr/row.h"

namespace jet::sql {

struct ExecContext {
    std::vector<Value> params;  // by parameter slot, filled before execution
};

// The rows an expression can see: its own row, then the rows of the enclosing queries.
struct EvalScope {
    const Row* row = nullptr;
    const EvalScope* outer = nullptr;
};

// The pull protocol of every cursor in the engine: next() fills the row and says whether there
// was one. Inside a query a failure raises (the executor turns it into the cursor's status() at
// the border, as the table and index cursors report theirs).
class RowIterator {
public:
    virtual ~RowIterator() = default;
    virtual bool next(Row& row) = 0;
};

// Hands out rows that a blocking operator (sort, grouping, crosstab) has already gathered.
class MaterializedRows : public RowIterator {
public:
    explicit MaterializedRows(std::vector<Row> rows) : rows_(std::move(rows)) {}
    bool next(Row& row) override {
        if (at_ >= rows_.size()) return false;
        row = std::move(rows_[at_++]);
        return true;
    }

private:
    std::vector<Row> rows_;
    size_t at_ = 0;
};

// One step of a chosen plan, as `qrnl sql --plan` prints it: what it does, what it reads, with
// which keys or conditions, over which inputs. The subqueries its expressions run hang beside it.
struct PlanStep {
    std::string tag;        // its name in the one-line outline: "Seek", "Scan", "HashJoin", ...
    std::string operation;  // in words: "index seek", "full scan", "top-n heap", ...
    std::string target;     // the table, or table.index, it reads
    std::string detail;     // the range, keys, conditions or count
    std::vector<PlanStep> inputs;
    std::vector<PlanStep> subqueries;
};

// "Filter(Seek(Orders.PrimaryKey))": tags, targets and inputs on one line.
std::string planOutline(const PlanStep& step);
// The plan as an indented tree, one step a line, inputs below their step.
std::string planTree(const PlanStep& step);

class PlanNode {
public:
    virtual ~PlanNode() = default;
    virtual std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const = 0;
    // The node and its inputs as plan steps; a node that only reshapes rows gives its input's step.
    virtual PlanStep explain() const = 0;
    // A one-line outline of the access paths, e.g. "Filter(Seek(Orders.PrimaryKey))"; tests use it
    // to see that the planner chose an index or a hash join.
    std::string describe() const { return planOutline(explain()); }
};
using PlanPtr = std::shared_ptr<const PlanNode>;

}  // namespace jet::sql
