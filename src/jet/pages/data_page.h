#pragma once
// The row table of a data page: where each row starts and ends, and whether it was deleted or moved
// to another page (an overflow row leaves a 4-byte pointer behind).
#include <cstdint>

#include "jet/storage/byte_view.h"
#include "jet/storage/format.h"

namespace jet {

namespace page_type {
constexpr uint8_t Header = 0x00;
constexpr uint8_t Data = 0x01;
constexpr uint8_t TableDef = 0x02;
constexpr uint8_t IndexNode = 0x03;
constexpr uint8_t IndexLeaf = 0x04;
constexpr uint8_t UsageMap = 0x05;
}  // namespace page_type

// A data pointer as stored in rows and definitions: row number in the low byte, page above it.
struct DataPointer {
    uint32_t page = 0;
    uint8_t row = 0;
    static DataPointer fromRaw(uint32_t raw) { return DataPointer{raw >> 8, static_cast<uint8_t>(raw & 0xFF)}; }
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

    DataPage(ByteView page, const FormatDescriptor& format) : page_(page), f_(format) {}

    uint32_t owner() const { return page_.u32(f_.dataPageOwnerOffset); }
    uint16_t rowCount() const { return page_.u16(f_.dataPageRowCountOffset); }
    // Raises a jet::Error when the offsets do not describe a row inside the page.
    RowSlot slot(uint16_t row) const;
    ByteView rowBytes(const RowSlot& s) const { return page_.sub(s.start, s.end - s.start); }

private:
    uint16_t rawOffset(uint16_t row) const { return page_.u16(f_.dataPageRowCountOffset + 2 + 2 * size_t(row)); }

    ByteView page_;
    const FormatDescriptor& f_;
};

}  // namespace jet
