#pragma once
// CREATE TABLE and DROP TABLE on an open database, each one atomic change.
#include "jet/common/error.h"
#include "jet/expr/ast.h"
#include "jet/schema/catalog_writer.h"

namespace jet {

class Database;
struct TableDef;

// A new local table with its columns, primary key and unique constraints, as Access would
// have made it: its definition, empty usage maps, an empty tree per index, its catalog rows.
Status createTable(Database& db, const sql::CreateTableStmt& statement);

// Gives `t` (its columns laid out, its indexes added to the definition) its pages — the TDEF, the
// usage maps, a tree per real index over no rows — writes it and adds its catalog row `entry`
// (whose id becomes the TDEF page). Raises a jet::Error; runs inside a definition statement.
void writeNewTable(Database& db, TableDef& t, NewCatalogObject entry);

// Removes a local table with its rows, long values and indexes; every page it had goes back to
// the free pages. Refuses system tables and tables in a relationship.
Status dropTable(Database& db, const std::string& name);

}  // namespace jet
