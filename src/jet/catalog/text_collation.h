#pragma once
// The collation text compares by in a database: the keys of its sort order, where the index layer
// can make them (collation_key.h).
#include <cstdint>
#include <memory>

#include "jet/expr/collation.h"
#include "jet/storage/format.h"

namespace jet {

// The collation of a database of this version whose header names this sort order (LCID) and
// sort-order version; nullptr for an order we have no tables for (text then folds, collation.h).
std::unique_ptr<const sql::Collation> collationForSortOrder(JetVersion version, uint16_t lcid, uint8_t sortVersion);

}  // namespace jet
