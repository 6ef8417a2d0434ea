#pragma once
// Page usage maps: bitmaps of the pages that belong to a table (or index, or long-value column).
// A map is stored either inline in a row (type 0: start page + bitmap) or as a list of pointers to
// whole bitmap pages (type 1).
#include <cstdint>
#include <vector>

#include "jet/storage/format.h"
#include "jet/storage/pager.h"

namespace jet {

// The pages marked in the usage map row that `mapPointer` (a raw data pointer) designates, in
// ascending order. Raises a jet::Error on a damaged map.
std::vector<uint32_t> readUsageMap(Pager& pager, const FormatDescriptor& format, uint32_t mapPointer);

}  // namespace jet
