#pragma once
// Plans that let an index's order do the work: reading a table along its primary key instead of
// sorting it (an export in key order, TOP n by the key then streams), and Min / Max of an indexed
// column from the two ends of its index.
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

}  // namespace jet::sql
