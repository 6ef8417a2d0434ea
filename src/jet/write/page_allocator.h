#pragma once
// Fresh pages for a table's rows, long values and index trees. The page is added at the end of the
// file and marked as in use in the database's global usage map (page 1), so that Access never
// hands it out a second time.
#include <cstdint>

#include "jet/common/error.h"

namespace jet {

class Database;

// A zero-filled page, dirty in the current write transaction. The caller sets its type and header.
Result<uint32_t> allocatePage(Database& db);

}  // namespace jet
