#pragma once
// One statement, all or nothing. Every page the work changes lives in one WriteTransaction: it is
// committed when the work succeeds and rolled back when it fails or raises, and the database then
// forgets the definitions it had read, so a refused statement leaves no trace on disk or in memory.
//
//   Status s = jet::runAtomically(db, [&]() -> Status {
//       auto w = jet::TableWriter::open(db, "Orders");
//       if (!w) return w.error();
//       ...
//       return Status::ok();
//   });
#include <functional>

#include "jet/common/error.h"

namespace jet {

class Database;

// Refuses up front when the database was opened read-only, or when another program (Access) has
// it open (its lock file is held). `work` may raise JetException.
Status runAtomically(Database& db, const std::function<Status()>& work);

}  // namespace jet
