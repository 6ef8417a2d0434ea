#pragma once
// ALTER TABLE: adding and dropping columns, adding and dropping constraints; one atomic change.
#include "jet/common/error.h"
#include "jet/expr/ast.h"

namespace jet {

class Database;

Status alterTable(Database& db, const sql::AlterTableStmt& statement);

}  // namespace jet
