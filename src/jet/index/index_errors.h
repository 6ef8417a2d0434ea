#pragma once
// The refusals of index maintenance, worded as the Jet provider words them on a Japanese system.
// Jet's engine errors reach ADO as E_FAIL with Jet's own text.
#include <string>

#include "jet/common/error.h"

namespace jet {

// Jet error 3022: a unique index or primary key would hold the same key twice.
Error duplicateKeyError();
bool isDuplicateKeyError(const Error& e);

// Jet error 3058: a Null in a column of the primary key (or a required index).
Error nullKeyError();

// A table whose index cannot be kept exactly; `reason` says why.
Error indexNotMaintainableError(const std::string& table, const std::string& index, const std::string& reason);

}  // namespace jet
