#pragma once
// Compacting a database where it lies: the compacted copy is written beside it first, and only
// once that copy is complete and on disk is the original kept under the backup name and the copy
// put under the original's name. Whenever the process stops, the file under the original name is
// either the original, untouched, or the complete compacted copy.
//
//   db.mdb  -> compacted in place; db.BAK holds it as it was; db.TMP is the copy while it is made
#include <string>

#include "jet/common/error.h"
#include "jet/compact/compaction.h"

namespace jet {

struct CompactionFiles {
    std::string backup;     // the name without its last three characters, then "BAK"
    std::string temporary;  // the same with "TMP"
};

CompactionFiles compactionFilesFor(const std::string& path);

// A backup from an earlier compaction is replaced only when this one has succeeded.
Result<CompactionFigures> compactInPlace(const std::string& path, const CompactionOptions& options);

}  // namespace jet
