#pragma once
// A column as DDL declares it (a type word with its synonyms and size, NOT NULL, DEFAULT, WITH
// COMPRESSION) turned into the column a table definition stores, laid out after the columns
// before it the way Access lays out a new table.
#include <vector>

#include "jet/common/error.h"
#include "jet/expr/ast.h"
#include "jet/storage/header.h"
#include "jet/tabledef/table_def.h"

namespace jet {

// The stored column for `declared`; its number, variable slot and fixed offset are left for
// layOutColumns(). Refuses unknown types and sizes Jet does not allow.
Result<ColumnDef> columnFromDeclaration(const sql::ColumnDef& declared, const DatabaseFormat& format);

// Numbers the columns after every column `table` ever had (rows written before a column was
// added hold fewer columns and so read it as Null), gives variable columns their slots and fixed
// columns their offsets after those of the table's present columns, and shows them after the
// table's columns.
void layOutColumns(std::vector<ColumnDef>& added, const TableDef& table);

}  // namespace jet
