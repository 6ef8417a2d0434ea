#include "jet/pages/usage_map_rows.h"

#include <string>
#include <vector>

#include "jet/pages/data_page.h"
#include "jet/pages/data_page_writer.h"
#include "jet/pages/usage_map.h"
#include "jet/storage/byte_view.h"

namespace jet {

size_t newUsageMapBitmapBytes(const FormatDescriptor& format) { return format.version == JetVersion::Jet3 ? 128 : 64; }

Result<uint32_t> addUsageMap(Pager& pager, PageAllocator& pages, const FormatDescriptor& format, uint32_t besidePointer) {
    return guarded([&]() -> uint32_t {
        const std::vector<uint8_t> row(usage_map::kInlineHeaderSize + newUsageMapBitmapBytes(format), 0);
        uint32_t holder = DataPointer::fromRaw(besidePointer).page;
        if (holder != 0 && holder < pager.pageCount()) {
            PageRef ref = pager.get(holder);
            const ByteView page(ref.data(), ref.size());
            const bool fits = page.u8(page_header::kTypeAt) == page_type::Data &&
                              DataPage(page, format).rowCount() < DataPageWriter::kMaxRows &&
                              DataPageWriter::roomForNewRow(page, format) >= row.size();
            if (!fits) holder = 0;
        } else {
            holder = 0;
        }
        auto bytes = holder != 0 ? pager.beginChange(holder) : Result<uint8_t*>(nullptr);
        if (holder == 0) {
            auto fresh = pages.allocate();
            raiseIfFailed(fresh.status());
            holder = *fresh;
            bytes = pager.beginChange(holder);
            raiseIfFailed(bytes.status());
            DataPageWriter(*bytes, format).initialize(0);
        }
        raiseIfFailed(bytes.status());
        const uint16_t slot = DataPageWriter(*bytes, format).append(row);
        return DataPointer{holder, uint8_t(slot)}.raw();
    });
}

Status removeUsageMap(Pager& pager, PageAllocator& pages, const FormatDescriptor& format, uint32_t mapPointer) {
    return guarded([&] {
        const DataPointer where = DataPointer::fromRaw(mapPointer);
        if (where.page == 0 || where.page >= pager.pageCount())
            raise(err::Corrupt, "使用状況マップの位置 " + std::to_string(mapPointer) + " はファイルの範囲外です");
        std::vector<uint32_t> bitmapPages;
        {
            PageRef ref = pager.get(where.page);
            DataPage page(ByteView(ref.data(), ref.size()), format);
            const RowSlot s = page.slot(where.row);
            if (s.deleted || size_t(s.end - s.start) < usage_map::kInlineHeaderSize)
                raise(err::Corrupt, "使用状況マップ " + std::to_string(mapPointer) + " がありません");
            const ByteView row(ref.data() + s.start, size_t(s.end - s.start));
            if (row.u8(0) == usage_map::kPageList)
                for (size_t at = usage_map::pageListEntryAt(0); at + 4 <= row.size(); at += 4)
                    if (uint32_t p = row.u32(at); p != 0) bitmapPages.push_back(p);
        }
        auto bytes = pager.beginChange(where.page);
        raiseIfFailed(bytes.status());
        DataPageWriter(*bytes, format).remove(where.row);
        for (uint32_t p : bitmapPages) raiseIfFailed(pages.release(p));
        return Status::ok();
    }).status();
}

}  // namespace jet
