#pragma once
// Page usage maps: bitmaps of the pages that belong to a table (or index, or long-value column).
// A map is stored either inline in a row (type 0: start page + bitmap) or as a list of pointers to
// whole bitmap pages (type 1).
#include <cstdint>
#include <vector>

#include "jet/storage/format.h"
#include "jet/storage/pager.h"

namespace jet {

namespace usage_map {
// The map's row starts with its form.
constexpr uint8_t kInline = 0x00;    // then the first page the bitmap covers, then the bitmap
constexpr uint8_t kPageList = 0x01;  // then the numbers of whole bitmap pages, 0 for none
constexpr size_t kInlineStartAt = 1;
constexpr size_t kInlineHeaderSize = 5;
// Where the list form keeps the number of bitmap page `slot`; each covers bitsPerBitmapPage().
inline size_t pageListEntryAt(size_t slot) { return 1 + 4 * slot; }
constexpr size_t kBitmapPageHeaderSize = 4;  // type, marker, two unused bytes

// Row 0 of page 1 maps the pages of the whole file: a set bit there means the page is free.
constexpr uint32_t kGlobalMapPage = 1;
constexpr uint32_t kGlobalMapPointer = kGlobalMapPage << 8 | 0;

inline uint64_t bitsPerBitmapPage(const FormatDescriptor& format) {
    return uint64_t(format.pageSize - kBitmapPageHeaderSize) * 8;
}
}  // namespace usage_map

// The pages marked in the usage map row that `mapPointer` (a raw data pointer) designates, in
// ascending order. Raises a jet::Error on a damaged map.
std::vector<uint32_t> readUsageMap(Pager& pager, const FormatDescriptor& format, uint32_t mapPointer);

// The pages the map at `mapPointer` is stored on: the page holding its row and, for the list form,
// its bitmap pages. Raises a jet::Error on a damaged map.
std::vector<uint32_t> usageMapStoragePages(Pager& pager, const FormatDescriptor& format, uint32_t mapPointer);

}  // namespace jet
