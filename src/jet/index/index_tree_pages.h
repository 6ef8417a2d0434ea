#pragma once
// The pages one index tree stands on, for giving them all back at once when its table is
// dropped.
#include <cstdint>
#include <vector>

#include "jet/storage/format.h"
#include "jet/storage/pager.h"
#include "jet/tabledef/table_def.h"

namespace jet {

// Every index page of the table at `tdefPage` that the real index's tree uses: those its usage
// map lists, or, when the map does not list the tree's root (as in some older files), those a
// walk down the tree reaches. Pages of anything else are never among them, whatever a damaged
// map or tree points at.
std::vector<uint32_t> indexTreePages(Pager& pager, const FormatDescriptor& format, uint32_t tdefPage,
                                     const RealIndex& index);

}  // namespace jet
