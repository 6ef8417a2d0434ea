#pragma once
// Plans that answer from what the file keeps instead of from every row: reading a table along its
// primary key instead of sorting it (an export in key order, TOP n by the key then streams), Min /
// Max of an indexed column from the two ends of its index, and Count(*) of a whole table from the
// count its definition holds.
#include <vector>

#include "jet/sql/plan_nodes.h"

namespace jet::sql {

// The plan's rows in ascending (or descending) order of `columns` (positions in its row), when the
// plan reads one stored table (possibly filtered; backward only the whole table) whose primary key
// is those columns' leading part: the table is read along that key. Nothing when that cannot be
// promised.
PlanPtr inKeyOrder(const PlanPtr& plan, const std::vector<size_t>& columns, bool descending);
// The same for ORDER BY `keys` over `exprs` computed from the plan's rows: each key must be a
// plain column of the row, all in the same direction.
PlanPtr inKeyOrder(const PlanPtr& plan, const std::vector<SortKey>& keys, const std::vector<BoundPtr>& exprs);

// The input an aggregate of only Min and Max of one column needs, when the plan reads a whole
// stored table and an index leads with that column: the rows at the index's two ends.
PlanPtr indexEndsFor(const PlanPtr& plan, const std::vector<AggregateSpec>& aggregates);

// The distinct values of one column (`column`, computed from the plan's rows) in ascending order,
// when the plan reads a whole stored table and an index's keys hold that column's values: the
// index's keys alone. Nothing otherwise.
PlanPtr indexKeysFor(const PlanPtr& plan, const BoundExpr& column);

// The aggregate of a query whose every aggregate is Count(*) over a whole stored table (`plan`
// a plain scan) whose row count is known without reading it: that count. Nothing otherwise.
PlanPtr storedCountFor(const PlanPtr& plan, const std::vector<AggregateSpec>& aggregates);

}  // namespace jet::sql
