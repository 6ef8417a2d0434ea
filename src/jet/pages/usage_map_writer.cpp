/*
 * Changes single bits of a usage map in place and reads them back. Each change first makes the
 * row's page writable, then finds the row through the raw data pointer. An inline map takes the
 * bit in its window, slides the window, or is rewritten as a list of bitmap pages. A list entry
 * gets a bitmap page from newPage_ the first time it must store a bit. outOfRangeSet selects the
 * global map's view, in which uncovered pages past the file's end read as free.
 */
#include "jet/pages/usage_map_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "jet/pages/data_page.h"
#include "jet/pages/usage_map.h"

namespace jet {

namespace {

using namespace usage_map;

bool bitAt(const uint8_t* bitmap, uint64_t bit) { return bitmap[bit / 8] & (1u << (bit % 8)); }
void putBit(uint8_t* bitmap, uint64_t bit, bool on) {
    if (on)
        bitmap[bit / 8] |= uint8_t(1u << (bit % 8));
    else
        bitmap[bit / 8] &= uint8_t(~(1u << (bit % 8)));
}

[[noreturn]] void damaged(const std::string& what) {
    raise(err::Corrupt, "データベースが壊れています (使用状況マップ: " + what + ")");
}

}  // namespace

UsageMapWriter::UsageMapWriter(Pager& pager, const FormatDescriptor& format, uint32_t mapPointer, bool outOfRangeSet,
                               std::function<uint32_t()> newPage)
    : pager_(pager), f_(format), pointer_(mapPointer), outOfRangeSet_(outOfRangeSet), newPage_(std::move(newPage)) {}

void UsageMapWriter::set(uint32_t page) { change(page, true); }
void UsageMapWriter::clear(uint32_t page) { change(page, false); }

uint32_t UsageMapWriter::rowPage() {
    DataPointer where = DataPointer::fromRaw(pointer_);
    // Page 0 is the file header, so a pointer to it, or to a page past the last one, cannot name a
    // map row.
    if (where.page == 0 || where.page >= pager_.pageCount()) damaged("位置 " + std::to_string(pointer_));
    return where.page;
}

UsageMapWriter::RowPlace UsageMapWriter::locateRow(ByteView page) {
    DataPage dp(page, f_);
    RowSlot s = dp.slot(DataPointer::fromRaw(pointer_).row);
    // A row shorter than the five-byte inline header cannot hold a form byte and a start page, so
    // it is refused before any field is read.
    if (size_t(s.end - s.start) < kInlineHeaderSize) damaged("行が短すぎます");
    return RowPlace{DataPointer::fromRaw(pointer_).page, size_t(s.start), size_t(s.end - s.start)};
}

void UsageMapWriter::change(uint32_t page, bool on) {
    const uint32_t holder = rowPage();
    auto bytes = pager_.beginChange(holder);
    if (!bytes.isOk()) raise(bytes.error());
    RowPlace place = locateRow(ByteView(*bytes, pager_.pageSize()));
    uint8_t* row = *bytes + place.start;
    if (row[0] == kInline) {
        // When the inline window cannot take the bit, the row is rewritten in list form in the
        // same bytes, and the change is applied again there.
        if (changeInline(row, place.size, page, on)) return;
        convertToList(row, place.size);
    } else if (row[0] != kPageList) {
        damaged("未知の形式 " + std::to_string(row[0]));
    }
    changeInList(row, place.size, page, on);
}

bool UsageMapWriter::isSet(uint32_t page) {
    PageRef holder = pager_.get(rowPage());
    RowPlace place = locateRow(holder.view());
    const uint8_t* row = holder.data() + place.start;
    if (row[0] == kInline) {
        const uint64_t bits = uint64_t(place.size - kInlineHeaderSize) * 8;
        const uint32_t start = ByteView(row, place.size).u32(kInlineStartAt);
        if (page < start || page - start >= bits) return false;
        return bitAt(row + kInlineHeaderSize, page - start);
    }
    if (row[0] != kPageList) damaged("未知の形式 " + std::to_string(row[0]));
    const uint64_t bitsPerPage = bitsPerBitmapPage(f_);
    // With 4096-byte pages each bitmap page covers 4092 * 8 = 32736 pages, so page 40000 sits in
    // list slot 1 at bit 7264.
    const uint64_t slot = page / bitsPerPage;
    if (pageListEntryAt(slot + 1) > place.size) return false;
    const uint32_t mapPage = ByteView(row, place.size).u32(pageListEntryAt(slot));
    if (mapPage == 0 || mapPage >= pager_.pageCount()) return false;
    if (mapPage >= pager_.pageCount()) damaged("ページ " + std::to_string(mapPage));
    PageRef map = pager_.get(mapPage);
    if (map.type() != page_type::UsageMap) damaged("ページ " + std::to_string(mapPage) + " はマップではありません");
    return bitAt(map.data() + kBitmapPageHeaderSize, page - slot * bitsPerPage);
}

// False when the page lies outside the window and the window cannot move to take it in.
bool UsageMapWriter::changeInline(uint8_t* row, size_t rowSize, uint32_t page, bool on) {
    uint8_t* bitmap = row + kInlineHeaderSize;
    const uint64_t bits = uint64_t(rowSize - kInlineHeaderSize) * 8;
    const uint32_t start = ByteView(row, rowSize).u32(kInlineStartAt);
    if (page >= start && page - start < bits) {
        putBit(bitmap, page - start, on);
        return true;
    }
    if (outOfRangeSet_) {
        // Below the window a page reads as in use, past it as free; a page that is to read
        // otherwise needs the map as a list of bitmap pages.
        return page < start ? !on : on;
    }
    if (!on) return true;  // reads as absent already
    // A table's map slides its window instead: the new page joins every page already marked, and
    // the window must span the lowest to the highest. With a 512-bit window holding only page 100,
    // setting page 560 gives start 96 and bits 4 and 464. Setting page 700 instead spans 600 pages
    // and returns false.
    std::vector<uint32_t> marked{page};
    for (uint64_t b = 0; b < bits; ++b)
        if (bitAt(bitmap, b)) marked.push_back(static_cast<uint32_t>(start + b));
    auto [lo, hi] = std::minmax_element(marked.begin(), marked.end());
    if (uint64_t(*hi) - *lo >= bits) return false;
    uint32_t newStart = *lo - (*lo % 8);
    // Rounding down to a multiple of 8 can push the highest page out of reach, so the window then
    // starts exactly at the lowest marked page.
    if (uint64_t(*hi) - newStart >= bits) newStart = *lo;
    std::memset(bitmap, 0, rowSize - kInlineHeaderSize);
    for (uint32_t p : marked) putBit(bitmap, p - newStart, true);
    ByteWriter(row, rowSize).put32(kInlineStartAt, newStart);
    return true;
}

void UsageMapWriter::convertToList(uint8_t* row, size_t rowSize) {
    const uint64_t bits = uint64_t(rowSize - kInlineHeaderSize) * 8;
    const uint32_t start = ByteView(row, rowSize).u32(kInlineStartAt);
    // The old bitmap is copied out before the row is zeroed, because the list form reuses the same
    // bytes. A 69-byte row (64-byte bitmap) therefore has room for 17 list entries.
    std::vector<uint8_t> old(row + kInlineHeaderSize, row + rowSize);
    std::memset(row, 0, rowSize);
    row[0] = kPageList;
    // Every page of the old window goes over as it was; new bitmap pages start out as
    // newBitmapPage() says, which is what the pages outside the window read as before.
    for (uint64_t b = 0; b < bits; ++b) changeInList(row, rowSize, static_cast<uint32_t>(start + b), bitAt(old.data(), b));
}

// A bitmap page the map did not have: for the global map, the file's pages in use and the pages
// past its end free; for a table's map, nothing listed.
void UsageMapWriter::initializeBitmapPage(uint8_t* bytes, uint64_t firstPage) {
    std::memset(bytes, 0, f_.pageSize);
    bytes[page_header::kTypeAt] = page_type::UsageMap;
    bytes[page_header::kMarkerAt] = page_header::kMarker;
    if (!outOfRangeSet_) return;
    const uint64_t bitsPerPage = bitsPerBitmapPage(f_);
    // Only the global map sets bits here, one for each covered page at or past the current page
    // count, so pages the file already has read as in use.
    for (uint64_t b = 0; b < bitsPerPage; ++b)
        if (firstPage + b >= pager_.pageCount()) putBit(bytes + kBitmapPageHeaderSize, b, true);
}

void UsageMapWriter::changeInList(uint8_t* row, size_t rowSize, uint32_t page, bool on) {
    const uint64_t bitsPerPage = bitsPerBitmapPage(f_);
    const uint64_t slot = page / bitsPerPage;
    // A page past the last entry the row has room for cannot be mapped, so the change fails
    // instead of writing outside the row.
    if (pageListEntryAt(slot + 1) > rowSize)
        raise(err::Generic, "データベースの最大サイズを超えます (使用状況マップに入りません)。");
    const ByteWriter list(row, rowSize);
    const size_t pointerAt = pageListEntryAt(slot);
    uint32_t mapPage = list.view().u32(pointerAt);
    if (mapPage == 0) {
        if (!on && !outOfRangeSet_) return;  // a table's map lists nothing there already
        // For the global map even a clear needs this page, since a fresh bitmap page starts with
        // pages past the file's end marked free.
        mapPage = newPage_();
        auto bytes = pager_.beginChange(mapPage);
        if (!bytes.isOk()) raise(bytes.error());
        initializeBitmapPage(*bytes, slot * bitsPerPage);
        list.put32(pointerAt, mapPage);
    }
    if (mapPage >= pager_.pageCount()) damaged("ページ " + std::to_string(mapPage));
    auto bytes = pager_.beginChange(mapPage);
    if (!bytes.isOk()) raise(bytes.error());
    if ((*bytes)[0] != page_type::UsageMap) damaged("ページ " + std::to_string(mapPage) + " はマップではありません");
    putBit(*bytes + kBitmapPageHeaderSize, page - slot * bitsPerPage, on);
}

}  // namespace jet
