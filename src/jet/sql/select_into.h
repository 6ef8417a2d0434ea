#pragma once
// SELECT … INTO: a new local table made from a query's columns and filled with its rows, in one
// atomic change.
#include <cstdint>

#include "jet/common/error.h"
#include "jet/expr/ast.h"
#include "jet/expr/parameters.h"

namespace jet {
class Database;
}

namespace jet::sql {

// Returns the number of rows copied. Refuses a target that exists already.
Result<int64_t> executeSelectInto(Database& db, const Statement& statement, const QueryParameters& params);

}  // namespace jet::sql
