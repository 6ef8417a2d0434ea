#pragma once
// Pages for an index tree. Access lists every page of an index tree in the index's own usage map:
// new pages join it, and pages given back leave it.
#include <cstdint>

#include "jet/common/error.h"
#include "jet/pages/page_allocator.h"

namespace jet {

// A fresh zeroed page, listed in the index's usage map (`indexMap` zero: the index has none).
Result<uint32_t> allocateIndexPage(PageAllocator& pages, uint32_t indexMap);

// Gives a page of the tree back to the file and takes it off the index's usage map.
inline Status releaseIndexPage(PageAllocator& pages, uint32_t indexMap, uint32_t page) {
    return pages.release(page, {indexMap});
}

}  // namespace jet
