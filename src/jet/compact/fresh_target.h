#pragma once
// The empty file a compaction copies into: a new database of the requested format with the
// source's sort order and password, and nothing in it but what a new file has.
#include <string>

#include "jet/common/error.h"
#include "jet/storage/format.h"

namespace jet {

class Database;

// Creates `path`, which must not exist yet, for a copy of `source` in `version`.
Status makeFreshTarget(Database& source, const std::string& path, JetVersion version, const std::string& password);

}  // namespace jet
