#pragma once
// CREATE TABLE and DROP TABLE on an open database, each one atomic change.
#include "jet/common/error.h"
#include "jet/expr/ast.h"

namespace jet {

class Database;

// A new local table with its columns, primary key and unique constraints, as Access would
// have made it: its definition, empty usage maps, an empty tree per index, its catalog rows.
Status createTable(Database& db, const sql::CreateTableStmt& statement);

// Removes a local table with its rows, long values and indexes; every page it had goes back to
// the free pages. Refuses system tables and tables in a relationship.
Status dropTable(Database& db, const std::string& name);

}  // namespace jet
