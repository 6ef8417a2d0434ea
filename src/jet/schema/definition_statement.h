#pragma once
// A statement that changes the database's structure runs like a row statement — one write
// transaction, all or nothing — and afterwards the catalog in memory is read again, so that
// schema rowsets and name lookups see the change at once (and, after a refusal, see nothing).
#include <functional>

#include "jet/common/error.h"

namespace jet {

class Database;

Status runDefinition(Database& db, const std::function<Status()>& work);

}  // namespace jet
