#pragma once
// ALTER TABLE … ALTER COLUMN: a column's type or size changed the way Jet changes it. A new
// column of the new type takes the old one's name and place, every row gets its value converted
// into it, and the old column goes; indexes over the column follow it (rebuilt when their keys
// change). Relationships must go first, as Jet requires. Raises a jet::Error; for work inside
// runDefinition().
#include <string>

#include "jet/expr/ast.h"

namespace jet {

class Database;

void alterColumn(Database& db, const std::string& table, const sql::ColumnDef& declared);

}  // namespace jet
