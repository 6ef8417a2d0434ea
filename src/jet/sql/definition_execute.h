#pragma once
// Running the statements that change the database's structure — CREATE/DROP TABLE, CREATE/DROP
// INDEX, ALTER TABLE, CREATE/DROP VIEW and PROCEDURE, SELECT … INTO — on an open database.
// Each is one atomic change, like the row statements of dml_execute.h; afterwards the catalog
// in memory already shows the change.
#include <cstdint>
#include <string_view>

#include "jet/common/error.h"
#include "jet/expr/ast.h"
#include "jet/expr/parameters.h"

namespace jet {
class Database;
}

namespace jet::sql {

bool definesStructure(const Statement& statement);

// Whether running the statement changes the file: row statements and definitions.
bool changesDatabase(const Statement& statement);

// Runs a statement that changes the file and returns the records it affected (0 for a
// definition; the rows copied for SELECT … INTO).
Result<int64_t> executeChange(Database& db, const Statement& statement, const QueryParameters& params = {});
Result<int64_t> executeChange(Database& db, std::string_view sql, const QueryParameters& params = {});

}  // namespace jet::sql
