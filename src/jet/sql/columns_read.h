#pragma once
// Which columns of its tables a statement reads, by name, so a table read can skip decoding the
// rest (TableSource::limitColumns). Names are matched loosely: a name read anywhere counts for
// every table that has such a column, which can only keep more columns than needed.
#include <string>
#include <vector>

#include "jet/expr/ast.h"
#include "jet/sql/data_source.h"

namespace jet::sql {

// Adds the column names e reads; false when it holds a subquery (whose reads are not followed).
bool collectColumnNames(const Expr& e, std::vector<std::string>& names);

// The ON conditions of the joins in a FROM entry.
void collectJoinConditions(const TableRef& ref, std::vector<const Expr*>& out);

// The names one SELECT core reads from its FROM tables, or nullopt when it may read any column
// (SELECT *, t.*, a subquery that may reach outward). With `orderBy` the ORDER BY terms count too.
std::optional<std::vector<std::string>> columnNamesRead(const SelectCore& core, const std::vector<OrderItem>* orderBy);

// One flag per column of the table: whether one of the names names it.
std::vector<bool> columnsNamed(const std::vector<SourceColumn>& columns, const std::vector<std::string>& names);

}  // namespace jet::sql
