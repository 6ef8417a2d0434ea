#pragma once
// Usage map rows coming and going with the objects they belong to (an index, a table): Access keeps
// a table's maps as rows of one data page, in the inline form.
#include <cstdint>

#include "jet/common/error.h"
#include "jet/pages/page_allocator.h"
#include "jet/storage/format.h"
#include "jet/storage/pager.h"

namespace jet {

// Bytes of the bitmap of a new inline map: Access makes a Jet 4 map 64 bytes, a Jet 3 map 128.
size_t newUsageMapBitmapBytes(const FormatDescriptor& format);

// Adds an empty map (inline, covering no page yet) on the page that holds the map at `besidePointer`
// when it has room, else on a new page, and returns the new map's pointer.
Result<uint32_t> addUsageMap(Pager& pager, PageAllocator& pages, const FormatDescriptor& format, uint32_t besidePointer);

// Deletes the map's row: nothing may point at it any more. The bitmap pages of a map in the list
// form are given back too.
Status removeUsageMap(Pager& pager, PageAllocator& pages, const FormatDescriptor& format, uint32_t mapPointer);

}  // namespace jet
