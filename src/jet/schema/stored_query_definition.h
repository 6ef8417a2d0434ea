#pragma once
// CREATE VIEW, CREATE PROCEDURE, DROP VIEW and DROP PROCEDURE on an open database, each one atomic
// change: the query's MSysObjects row and its MSysQueries rows, as Access keeps a saved query.
#include "jet/common/error.h"
#include "jet/expr/ast.h"

namespace jet {

class Database;

// A select query under a name no table or query has. The view's column list, when given, names
// its columns.
Status createView(Database& db, const sql::CreateViewStmt& statement);

// A stored query of any kind Jet keeps as rows: a select with parameters, append, update,
// delete, make-table, union or crosstab.
Status createProcedure(Database& db, const sql::CreateProcedureStmt& statement);

// DROP VIEW removes only views (select queries without parameters), DROP PROCEDURE only the other
// stored queries; either refuses a name that is not one of its kind.
Status dropQuery(Database& db, const sql::DropStmt& statement);

}  // namespace jet
