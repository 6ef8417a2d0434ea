/*
 * Creates and removes usage map rows on pages owned by kNoOwner. createEmptyUsageMaps packs zeroed
 * inline maps onto the current map page until it lacks room, then takes a new page from the
 * PageAllocator. removeUsageMaps deletes rows and gives a list-form map's bitmap pages back. It
 * then gives back each no-owner page left without live rows.
 */
#include "jet/pages/usage_map_rows.h"

#include <map>

#include "jet/pages/data_page.h"
#include "jet/pages/data_page_writer.h"
#include "jet/pages/usage_map.h"

namespace jet {

namespace {

// The bitmap Access gives a new inline map: enough for the first pages a small table takes.
size_t inlineBitmapBytes(const FormatDescriptor& format) { return format.pageSize == 2048 ? 128 : 64; }

uint8_t* changePage(Pager& pager, uint32_t page) {
    auto bytes = pager.beginChange(page);
    if (!bytes.isOk()) raise(bytes.error());
    return *bytes;
}

// Map pages carry this owner, and removeUsageMaps gives a page back only when its owner still
// reads as this value.
constexpr uint32_t kNoOwner = 0;

}  // namespace

std::vector<uint32_t> createEmptyUsageMaps(Pager& pager, const FormatDescriptor& format, PageAllocator& pages,
                                           size_t count) {
    std::vector<uint32_t> pointers;
    const std::vector<uint8_t> emptyMap(usage_map::kInlineHeaderSize + inlineBitmapBytes(format), 0);
    // Zero means no page yet, so the first map always allocates one. Later maps share that page
    // while roomForNewRow() fits the zeroed row (inline form, start page 0, empty bitmap).
    uint32_t page = 0;
    for (size_t i = 0; i < count; ++i) {
        if (page == 0 || DataPageWriter(changePage(pager, page), format).roomForNewRow() < emptyMap.size()) {
            auto fresh = pages.allocate();
            if (!fresh.isOk()) raise(fresh.error());
            page = *fresh;
            DataPageWriter(changePage(pager, page), format).initialize(kNoOwner);
        }
        uint16_t row = DataPageWriter(changePage(pager, page), format).append(emptyMap);
        // The slot number fits the pointer's one row byte because a data page holds at most 255
        // rows.
        pointers.push_back(DataPointer{page, uint8_t(row)}.raw());
    }
    return pointers;
}

void removeUsageMaps(Pager& pager, const FormatDescriptor& format, PageAllocator& pages,
                     const std::vector<uint32_t>& pointers) {
    std::map<uint32_t, bool> touched;
    for (uint32_t raw : pointers) {
        if (raw == 0) continue;
        DataPointer at = DataPointer::fromRaw(raw);
        DataPageWriter writer(changePage(pager, at.page), format);
        // A pointer past the slot table, or to a row already deleted, is skipped, so a duplicate
        // pointer removes its row only once.
        if (at.row >= writer.rowCount() || writer.slot(at.row).deleted) continue;
        // A map kept as a list of bitmap pages owns those pages too.
        auto slot = writer.slot(at.row);
        const uint8_t* row = changePage(pager, at.page) + slot.start;
        if (row[0] == usage_map::kPageList) {
            ByteView list(row, slot.end - slot.start);
            for (size_t s = 0; list.contains(usage_map::pageListEntryAt(s), 4); ++s)
                if (uint32_t bitmapPage = list.u32(usage_map::pageListEntryAt(s)); bitmapPage != 0)
                    raiseIfFailed(pages.release(bitmapPage));
        }
        writer.remove(at.row);
        touched[at.page] = true;
    }
    // Pages are checked only after every row is removed, so a page holding several maps is
    // released once, when its last live row is gone.
    for (const auto& [page, _] : touched) {
        DataPageWriter writer(changePage(pager, page), format);
        bool live = false;
        for (uint16_t r = 0; r < writer.rowCount() && !live; ++r) live = !writer.slot(r).deleted;
        if (!live && writer.owner() == kNoOwner) raiseIfFailed(pages.release(page));
    }
}

}  // namespace jet
