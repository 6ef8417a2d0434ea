#pragma once
// The MSysQueries rows of one query, written and removed through the table writer, so the system
// table's indexes and usage maps stay as true as any user table's. Call inside runAtomically().
#include <cstdint>
#include <vector>

#include "jet/catalog/stored_query.h"
#include "jet/common/error.h"

namespace jet {

class Database;

// Adds `rows` as the rows of query `objectId` (their own objectId is ignored).
Status writeQueryRows(Database& db, int32_t objectId, const std::vector<QueryRow>& rows);

// Removes every row of query `objectId`; returns how many there were.
Result<int64_t> removeQueryRows(Database& db, int32_t objectId);

}  // namespace jet
