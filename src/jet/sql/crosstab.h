#pragma once
// TRANSFORM ... PIVOT: one row per GROUP BY group, the SELECT items first, then one column per
// pivot value (or per IN value, in that order) holding the TRANSFORM aggregate of that group and
// value. The columns depend on the data, so the whole result is computed when it is opened.
#include <memory>
#include <vector>

#include "jet/sql/executor.h"
#include "jet/sql/plan_nodes.h"

namespace jet::sql {

struct CrosstabPlan {
    PlanPtr input;                      // FROM + WHERE rows
    std::vector<BoundPtr> keys;         // GROUP BY, over input rows
    std::vector<AggregateSpec> rowAggregates;
    std::vector<BoundPtr> items;        // over [keys..., rowAggregates...]
    std::vector<ResultColumn> itemColumns;
    BoundPtr pivot;                     // over input rows
    std::vector<BoundPtr> pivotIn;      // fixed headings (constants)
    std::vector<AggregateSpec> cellAggregates;
    BoundPtr cell;                      // over [keys..., cellAggregates...]
    ColumnType cellType = ColumnType::Text;
    std::vector<SortKey> order;         // over the item columns

    // The distinct pivot values of the input, in ascending order: the headings when there is no
    // IN list.
    std::vector<Value> headings(ExecContext& ctx) const;
    // Runs the query; fills the result columns and returns the rows. Past spillLimits().hashGroups
    // groups it groups by sorting instead, which spills, so memory stays bounded.
    std::unique_ptr<RowIterator> run(ExecContext& ctx, std::vector<ResultColumn>& columns) const;
};

// The rows a crosstab has already run to, handed to the one cursor that reads them.
class CrosstabRowsNode : public PlanNode {
public:
    explicit CrosstabRowsNode(std::unique_ptr<RowIterator> rows) : rows_(std::move(rows)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    mutable std::unique_ptr<RowIterator> rows_;
};

// A crosstab with fixed headings (PIVOT ... IN, or read from the data when planned) as a row source, so a stored crosstab query can
// stand in FROM like any other query.
class CrosstabNode : public PlanNode {
public:
    explicit CrosstabNode(std::shared_ptr<const CrosstabPlan> plan) : plan_(std::move(plan)) {}
    std::unique_ptr<RowIterator> open(ExecContext& ctx, const EvalScope* outer) const override;
    PlanStep explain() const override;

private:
    std::shared_ptr<const CrosstabPlan> plan_;
};

}  // namespace jet::sql
