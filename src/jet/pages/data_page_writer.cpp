#include "jet/pages/data_page_writer.h"

#include <cstring>
#include <vector>

namespace jet {

namespace {


}  // namespace

void DataPageWriter::initialize(uint32_t owner) {
    std::memset(page_, 0, f_.pageSize);
    bytes_.put8(page_header::kTypeAt, page_type::Data);
    bytes_.put8(page_header::kMarkerAt, page_header::kMarker);
    bytes_.put32(f_.dataPageOwnerOffset, owner);
    updateFreeSpace();
}

uint16_t DataPageWriter::rowCount() const { return bytes_.view().u16(f_.dataPageRowCountOffset); }
uint32_t DataPageWriter::owner() const { return bytes_.view().u32(f_.dataPageOwnerOffset); }

size_t DataPageWriter::headerEnd() const { return DataPage::rowTableEnd(f_, rowCount()); }
uint16_t DataPageWriter::rawOffset(uint16_t row) const { return bytes_.view().u16(DataPage::rowOffsetAt(f_, row)); }
void DataPageWriter::setRawOffset(uint16_t row, uint16_t raw) { bytes_.put16(DataPage::rowOffsetAt(f_, row), raw); }
void DataPageWriter::setRowCount(uint16_t n) { bytes_.put16(f_.dataPageRowCountOffset, n); }

uint16_t DataPageWriter::lowestRowStart() const {
    uint16_t n = rowCount();
    return n == 0 ? static_cast<uint16_t>(f_.pageSize) : static_cast<uint16_t>(rawOffset(n - 1) & f_.rowOffsetMask);
}

void DataPageWriter::updateFreeSpace() {
    size_t low = lowestRowStart(), end = headerEnd();
    bytes_.put16(page_header::kFreeSpaceAt, static_cast<uint16_t>(low > end ? low - end : 0));
}

size_t DataPageWriter::roomForNewRow(ByteView page, const FormatDescriptor& f) {
    uint16_t rows = page.u16(f.dataPageRowCountOffset);
    if (rows >= kMaxRows) return 0;
    size_t tableEnd = DataPage::rowTableEnd(f, size_t(rows) + 1);
    size_t low = rows == 0 ? f.pageSize : page.u16(DataPage::rowOffsetAt(f, size_t(rows) - 1)) & f.rowOffsetMask;
    return low > tableEnd ? low - tableEnd : 0;
}

size_t DataPageWriter::maxRowSize(const FormatDescriptor& format) {
    return format.pageSize - DataPage::rowTableEnd(format, 1);
}

RowSlot DataPageWriter::slot(uint16_t row) const {
    return DataPage(ByteView(page_, f_.pageSize), f_).slot(row);
}

uint16_t DataPageWriter::append(std::span<const uint8_t> row, uint16_t flags) {
    uint16_t n = rowCount();
    uint16_t start = static_cast<uint16_t>(lowestRowStart() - row.size());
    std::memcpy(page_ + start, row.data(), row.size());
    setRowCount(n + 1);
    setRawOffset(n, start | flags);
    updateFreeSpace();
    return n;
}

bool DataPageWriter::replace(uint16_t target, std::span<const uint8_t> row, uint16_t flags) {
    const uint16_t n = rowCount();
    if (std::optional<bool> done = resizeInPlace(target, slot(target), row, flags)) return *done;
    size_t total = row.size();
    for (uint16_t i = 0; i < n; ++i)
        if (i != target) {
            RowSlot s = slot(i);
            total += s.end - s.start;
        }
    if (headerEnd() + total > f_.pageSize) return false;
    // Otherwise the rows are packed again from the page end down, in slot order, from a copy of
    // the page as it was.
    const std::vector<uint8_t> before(page_, page_ + f_.pageSize);
    const DataPage original(ByteView(before.data(), before.size()), f_);
    uint16_t pos = static_cast<uint16_t>(f_.pageSize);
    for (uint16_t i = 0; i < n; ++i) {
        const uint8_t* bytes = row.data();
        size_t length = row.size();
        uint16_t rowFlags = flags;
        if (i != target) {
            RowSlot s = original.slot(i);
            bytes = before.data() + s.start;
            length = s.end - s.start;
            rowFlags = uint16_t(ByteView(before).u16(DataPage::rowOffsetAt(f_, i)) & ~f_.rowOffsetMask);
        }
        pos = static_cast<uint16_t>(pos - length);
        if (length > 0) std::memcpy(page_ + pos, bytes, length);
        setRawOffset(i, pos | rowFlags);
    }
    std::memset(page_ + headerEnd(), 0, pos - headerEnd());
    updateFreeSpace();
    return true;
}

std::optional<bool> DataPageWriter::resizeInPlace(uint16_t target, const RowSlot& old, std::span<const uint8_t> row,
                                                  uint16_t flags) {
    const uint16_t n = rowCount();
    const size_t tableEnd = headerEnd();
    if ((rawOffset(target) & f_.rowOffsetMask) != old.start || old.start < tableEnd) return std::nullopt;
    // Rows after the target lie below it, each ending where the one before starts.
    size_t lowest = old.start;
    for (uint16_t i = uint16_t(target + 1); i < n; ++i) {
        const size_t start = rawOffset(i) & f_.rowOffsetMask;
        if (start > lowest || start < tableEnd) return std::nullopt;
        lowest = start;
    }
    const size_t oldLength = old.end - old.start;
    if (row.size() > oldLength && lowest - tableEnd < row.size() - oldLength) return false;
    const size_t newLowest = lowest + oldLength - row.size();
    std::memmove(page_ + newLowest, page_ + lowest, old.start - lowest);
    if (newLowest > lowest) std::memset(page_ + lowest, 0, newLowest - lowest);
    const size_t newStart = old.end - row.size();
    if (!row.empty()) std::memcpy(page_ + newStart, row.data(), row.size());
    setRawOffset(target, uint16_t(newStart | flags));
    for (uint16_t i = uint16_t(target + 1); i < n; ++i) {
        const uint16_t raw = rawOffset(i);
        const size_t start = (raw & f_.rowOffsetMask) + oldLength - row.size();
        setRawOffset(i, uint16_t(start | (raw & ~f_.rowOffsetMask)));
    }
    updateFreeSpace();
    return true;
}

void DataPageWriter::remove(uint16_t target) {
    uint16_t flags = (rawOffset(target) & ~f_.rowOffsetMask) | DataPage::kDeletedFlag;
    replace(target, {}, flags);
    // Long-value rows are only reached through the cells that own them, so the slots of freed
    // ones at the end of the table can go, and an emptied page takes a whole chain piece again.
    // Table rows keep their slots: indexes and overflow pointers name rows by slot.
    if (owner() != DataPage::kLongValueOwner) return;
    uint16_t n = rowCount();
    while (n > 0) {
        RowSlot last = slot(uint16_t(n - 1));
        if (!last.deleted || last.end != last.start) break;
        --n;
    }
    setRowCount(n);
    std::memset(page_ + headerEnd(), 0, lowestRowStart() - headerEnd());
    updateFreeSpace();
}

}  // namespace jet
