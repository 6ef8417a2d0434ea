#pragma once
// DAO's DBEngine.CompactDatabase for the screens: the database compacted where it lies, its
// previous state kept beside it as the .BAK file, in the format the caller names.
//
//   jet::CancelFlag stop;                      // request() from another thread stops it
//   auto done = jet::ado::CompactDatabase({.path = "/data/db.mdb", .format = jet::ado::kDbVersion40,
//                                          .password = "", .cancel = &stop});
#include <functional>
#include <string>

#include "jet/common/cancellation.h"
#include "jet/common/error.h"
#include "jet/compact/compaction.h"

namespace jet::ado {

// DAO's format arguments.
constexpr int kDbVersion30 = 32;  // Access 97
constexpr int kDbVersion40 = 64;  // Access 2000

struct CompactRequest {
    std::string path;
    int format = kDbVersion40;
    std::string password;
    std::function<void(const CompactionProgress&)> progress;  // called on the compacting thread
    const CancelFlag* cancel = nullptr;
};

// On failure or a stop ("実行を中止しました。") the file is as it was.
Result<CompactionFigures> CompactDatabase(const CompactRequest& request);

}  // namespace jet::ado
