#pragma once
// Running the statements that change rows — INSERT (VALUES and SELECT), UPDATE, DELETE and
// TRUNCATE TABLE (not Jet SQL; accepted here to empty a table) — on an open database. Each runs
// as one atomic change: refused or failed, it leaves the file and the database object as they were.
#include <cstdint>
#include <string>
#include <string_view>

#include "jet/common/error.h"
#include "jet/expr/ast.h"
#include "jet/sql/executor.h"

namespace jet {
class Database;
}

namespace jet::sql {

// INSERT, UPDATE, DELETE and TRUNCATE TABLE.
bool changesRows(const Statement& statement);

// Runs such a statement and returns the number of records it affected (rows changed by cascades
// not counted). The database must have been opened for writing.
Result<int64_t> executeRowStatement(Database& db, const Statement& statement, const QueryParameters& params = {});
Result<int64_t> executeRowStatement(Database& db, std::string_view sql, const QueryParameters& params = {});

// How an UPDATE or DELETE finds its rows, as a plan outline such as "Filter(Seek(Orders.PrimaryKey))",
// without running it.
Result<std::string> rowStatementPlan(Database& db, std::string_view sql);

}  // namespace jet::sql
