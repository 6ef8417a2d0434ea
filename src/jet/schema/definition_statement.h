#pragma once
// A statement that changes the database's structure runs like a row statement — one write
// transaction, all or nothing — and afterwards the catalog in memory is read again, so that
// schema rowsets and name lookups see the change at once (and, after a refusal, see nothing).
#include <functional>
#include <string>

#include "jet/common/error.h"

namespace jet {

class Database;

Status runDefinition(Database& db, const std::function<Status()>& work);

struct TableDef;

// The definition of the user table `name`, for a statement about to change it; refuses a name
// that is no table, and system tables. Raises a jet::Error.
TableDef userTableToChange(Database& db, const std::string& name);

// Writes `t` back over its TDEF chain, taking and giving back pages through the database's
// allocator; foreign-key entries of other tables that name an index of `t` whose number moved
// are written to follow it. Raises a jet::Error; for work inside runDefinition().
void writeDefinition(Database& db, TableDef& t);

}  // namespace jet
