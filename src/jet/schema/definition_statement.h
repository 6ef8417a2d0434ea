#pragma once
// A statement that changes the database's structure runs like a row statement — one write
// transaction, all or nothing — and afterwards the catalog in memory is read again, so that
// schema rowsets and name lookups see the change at once (and, after a refusal, see nothing).
#include <functional>

#include "jet/common/error.h"

namespace jet {

class Database;

Status runDefinition(Database& db, const std::function<Status()>& work);

struct TableDef;

// Writes `t` back over its TDEF chain, taking and giving back pages through the database's
// allocator. Raises a jet::Error; for work inside runDefinition().
void writeDefinition(Database& db, TableDef& t);

}  // namespace jet
