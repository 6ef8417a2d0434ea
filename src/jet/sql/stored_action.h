#pragma once
// EXECUTE of a stored action query (append, update, delete, make-table): the query's SQL is rebuilt
// from its MSysQueries rows and run like the statement itself, as one atomic change. EXECUTE of a query
// that returns rows opens a cursor through openQuery instead.
#include <cstdint>

#include "jet/common/error.h"
#include "jet/expr/ast.h"
#include "jet/expr/parameters.h"

namespace jet {
class Database;
}

namespace jet::sql {

// Whether the statement is an EXECUTE of a stored query that changes rows.
bool callsStoredAction(Database& db, const Statement& statement);

// Runs it and returns the number of records it affected. The call's arguments fill the query's
// declared parameters in order; `params` may name the rest.
Result<int64_t> executeStoredAction(Database& db, const Statement& statement, const QueryParameters& params = {});

}  // namespace jet::sql
