#pragma once
// New, empty usage maps for a new table, index or long-value column. Access keeps a table's maps
// together as rows of one data page that no table owns; an empty map is an inline bitmap that
// starts at page 0 and marks nothing.
#include <cstdint>
#include <vector>

#include "jet/pages/page_allocator.h"
#include "jet/storage/format.h"
#include "jet/storage/pager.h"

namespace jet {

// `count` empty maps on a fresh page, inside a write transaction; their raw data pointers
// (page << 8 | row), in order. Raises a jet::Error.
std::vector<uint32_t> createEmptyUsageMaps(Pager& pager, const FormatDescriptor& format, PageAllocator& pages,
                                           size_t count);

// Removes the map rows at `pointers`; a map page left with no live rows goes back to the free
// pages. Raises a jet::Error.
void removeUsageMaps(Pager& pager, const FormatDescriptor& format, PageAllocator& pages,
                     const std::vector<uint32_t>& pointers);

}  // namespace jet
