/*
 * Reads usage maps without changing them. mapRow finds a map's row through the slot its data
 * pointer names. readUsageMap turns either the inline bitmap or each listed bitmap page into page
 * numbers, and usageMapStoragePages lists the pages the map itself occupies. Both raise on a form
 * or bitmap page they do not recognise.
 */
#include "jet/pages/usage_map.h"

#include "jet/pages/data_page.h"

namespace jet {

namespace {

using namespace usage_map;

// Bit `bit` of byte `i` stands for page firstPage + 8i + bit, so with firstPage 100, bit 3 of byte
// 2 is page 119. Bytes and bits are walked upward, so pages come out ascending. A page at or past
// pageCount is dropped, which skips the bits a global map keeps set for pages past the file's end.
void collectBits(ByteView bitmap, uint64_t firstPage, uint32_t pageCount, std::vector<uint32_t>& out) {
    for (size_t i = 0; i < bitmap.size(); ++i) {
        uint8_t b = bitmap.data()[i];
        if (!b) continue;
        for (int bit = 0; bit < 8; ++bit) {
            if (!(b & (1u << bit))) continue;
            uint64_t page = firstPage + i * 8 + uint64_t(bit);
            if (page < pageCount) out.push_back(static_cast<uint32_t>(page));
        }
    }
}

}  // namespace

namespace {

ByteView mapRow(const PageRef& page, const FormatDescriptor& format, DataPointer ptr) {
    DataPage dp(page.view(), format);
    return dp.rowBytes(dp.slot(ptr.row));
}

}  // namespace

std::vector<uint32_t> usageMapStoragePages(Pager& pager, const FormatDescriptor& format, uint32_t mapPointer) {
    DataPointer ptr = DataPointer::fromRaw(mapPointer);
    PageRef page = pager.get(ptr.page);
    ByteView row = mapRow(page, format, ptr);
    std::vector<uint32_t> pages{ptr.page};
    if (row.u8(0) == kPageList)
        for (size_t i = 0; pageListEntryAt(i + 1) <= row.size(); ++i)
            if (uint32_t mapPage = row.u32(pageListEntryAt(i)); mapPage != 0 && mapPage < pager.pageCount())
                pages.push_back(mapPage);
    return pages;
}

std::vector<uint32_t> readUsageMap(Pager& pager, const FormatDescriptor& format, uint32_t mapPointer) {
    DataPointer ptr = DataPointer::fromRaw(mapPointer);
    PageRef page = pager.get(ptr.page);
    ByteView row = mapRow(page, format, ptr);
    std::vector<uint32_t> pages;
    uint8_t type = row.u8(0);
    if (type == kInline) {
        collectBits(row.from(kInlineHeaderSize), row.u32(kInlineStartAt), pager.pageCount(), pages);
    } else if (type == kPageList) {
        // List entry i covers pages from i * bitsPerMapPage, so the output stays ascending across
        // entries. The loop stops at the last entry whose four bytes fit inside the row.
        uint64_t bitsPerMapPage = bitsPerBitmapPage(format);
        for (size_t i = 0; pageListEntryAt(i + 1) <= row.size(); ++i) {
            uint32_t mapPage = row.u32(pageListEntryAt(i));
            // Access leaves filler past the last map page of a long list (seen: 0xFFFFFF80);
            // a slot naming no page of the file maps nothing.
            if (mapPage == 0 || mapPage >= pager.pageCount()) continue;
            PageRef mp = pager.get(mapPage);
            if (mp.type() != page_type::UsageMap)
                raise(err::Corrupt, "データベースが壊れています (ページ " + std::to_string(mapPage) + " は使用状況マップではありません)");
            collectBits(mp.view().from(kBitmapPageHeaderSize), i * bitsPerMapPage, pager.pageCount(), pages);
        }
    } else {
        raise(err::Corrupt, "データベースが壊れています (未知の使用状況マップ形式 " + std::to_string(type) + ")");
    }
    return pages;
}

}  // namespace jet
