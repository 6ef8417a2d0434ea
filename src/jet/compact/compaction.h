#pragma once
// Compaction: a complete copy of a database into a fresh file, as DAO's CompactDatabase makes it.
// Every table (its definition, properties, rows and long values, its indexes rebuilt in one pass
// each), the stored queries, the relationships, the database's properties and its password go
// over, and so does all Access keeps beside them: its forms, reports, macros, modules and pages,
// linked tables, its own system tables and every object's permissions; pages the original had
// freed do not. Converting between Jet 3 (Access 97) and Jet 4 (Access 2000) goes the same way,
// and what the target format cannot hold is refused by name (Access's documents among it).
//
//   jet::CompactionOptions options{.format = jet::JetVersion::Jet3, .password = "secret"};
//   auto figures = jet::compactDatabase("db.mdb", "db-compact.mdb", options);
//   if (!figures.isOk()) report(figures.error());   // "テーブル 'Orders' の行のコピー: ..."
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "jet/common/error.h"
#include "jet/storage/format.h"

namespace jet {

struct CompactionProgress {
    std::string step;        // what is being copied now, as the failure of that step would name it
    uint64_t rowsDone = 0;   // rows copied so far, of every table
    uint64_t rowsTotal = 0;  // rows of every table, as their definitions count them
};

struct CompactionOptions {
    std::optional<JetVersion> format;  // the source's when not given
    std::string password;              // the source's; the copy keeps it
    std::function<void(const CompactionProgress&)> progress;
};

struct CompactionFigures {
    uint64_t sourceBytes = 0;
    uint64_t targetBytes = 0;
    uint64_t tables = 0;
    uint64_t rows = 0;
};

// Writes the compacted copy of `source` to `target`, which must not exist. The source is only
// read. On failure, cancellation included, nothing is left at `target`, and the error's
// description starts with the step that failed.
Result<CompactionFigures> compactDatabase(const std::string& source, const std::string& target,
                                          const CompactionOptions& options);
// The same, and `whileHeld` runs once the copy is complete while the source is still held, so no
// other program's commit lands on the source in between; its failure fails the compaction.
Result<CompactionFigures> compactDatabase(const std::string& source, const std::string& target,
                                          const CompactionOptions& options, const std::function<Status()>& whileHeld);

}  // namespace jet
