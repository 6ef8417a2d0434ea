#pragma once
// The row table of a data page: where each row starts and ends, and whether it was deleted or moved
// to another page (an overflow row leaves a 4-byte pointer behind).
#include <cstdint>

#include "jet/storage/byte_view.h"
#include "jet/storage/format.h"
#include "jet/storage/page_type.h"

namespace jet {

// A data pointer as stored in rows and definitions: row number in the low byte, page above it.
struct DataPointer {
    uint32_t page = 0;
    uint8_t row = 0;
    static DataPointer fromRaw(uint32_t raw) { return DataPointer{raw >> 8, static_cast<uint8_t>(raw & 0xFF)}; }
    uint32_t raw() const { return page << 8 | row; }
};

struct RowSlot {
    uint16_t start = 0;
    uint16_t end = 0;  // one past the last byte
    bool deleted = false;
    bool overflow = false;  // the row's bytes are a DataPointer to the row's real place
};

class DataPage {
public:
    static constexpr uint16_t kDeletedFlag = 0x8000;
    static constexpr uint16_t kOverflowFlag = 0x4000;
    // The owner field of long-value pages; table pages name their TDEF page there.
    static constexpr uint32_t kLongValueOwner = 0x4C41564C;  // "LVAL"

    // The row table: a 16-bit row count, then a 16-bit offset (with the flags above) per row.
    static size_t rowOffsetAt(const FormatDescriptor& f, size_t row) { return f.dataPageRowCountOffset + 2 + 2 * row; }
    static size_t rowTableEnd(const FormatDescriptor& f, size_t rows) { return rowOffsetAt(f, rows); }

    DataPage(ByteView page, const FormatDescriptor& format) : page_(page), f_(format) {}

    // Whether `page` is a data page of `owner` (a table's TDEF page, or kLongValueOwner): a page
    // freed and taken for something else since a usage map listed it is not.
    static bool isOwnedBy(ByteView page, const FormatDescriptor& format, uint32_t owner) {
        return page.u8(page_header::kTypeAt) == page_type::Data && page.u32(format.dataPageOwnerOffset) == owner;
    }

    uint32_t owner() const { return page_.u32(f_.dataPageOwnerOffset); }
    uint16_t rowCount() const { return page_.u16(f_.dataPageRowCountOffset); }
    // Raises a jet::Error when the offsets do not describe a row inside the page.
    RowSlot slot(uint16_t row) const;
    ByteView rowBytes(const RowSlot& s) const { return page_.sub(s.start, s.end - s.start); }

private:
    uint16_t rawOffset(uint16_t row) const { return page_.u16(rowOffsetAt(f_, row)); }

    ByteView page_;
    const FormatDescriptor& f_;
};

}  // namespace jet
