#pragma once
// CREATE [UNIQUE] INDEX and DROP INDEX: the index added to (or taken from) the table definition and
// its tree built over the rows already there (or its pages given back), as one statement.
//
//   Status s = jet::createIndex(db, std::get<jet::sql::CreateIndexStmt>(statement.body));
//   Status s = jet::dropIndex(db, "Customers", "City");
#include <string_view>

#include "jet/common/error.h"
#include "jet/expr/ast.h"

namespace jet {

class Database;

// Refused, leaving the file as it was: no such table or column, a Memo or OLE column, a name the
// table's indexes use, a second primary key, more than ten columns, rows the index cannot take
// (duplicates, Nulls) or keys the column's sort order cannot make.
Status createIndex(Database& db, const sql::CreateIndexStmt& statement);

// Refused: no such table or index, an index a relationship uses.
Status dropIndex(Database& db, std::string_view table, std::string_view name);

}  // namespace jet
