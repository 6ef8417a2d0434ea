#pragma once
// Changes the rows of one data page in place: new rows go below the lowest one, and a row that
// changes size or is deleted makes the page repack, keeping every row's slot number (indexes and
// overflow pointers refer to rows by slot).
#include <cstdint>
#include <optional>
#include <span>

#include "jet/pages/data_page.h"
#include "jet/storage/format.h"

namespace jet {

class DataPageWriter {
public:
    // A page holds at most this many rows: a row pointer keeps the row number in one byte.
    static constexpr uint16_t kMaxRows = 255;

    DataPageWriter(uint8_t* page, const FormatDescriptor& format)
        : page_(page), bytes_(page, format.pageSize), f_(format) {}

    // Turns the page into an empty data page of `owner` (a TDEF page, or DataPage::kLongValueOwner).
    void initialize(uint32_t owner);

    uint16_t rowCount() const;
    uint32_t owner() const;
    // The largest row a new slot could take now.
    size_t roomForNewRow() const { return roomForNewRow(ByteView(page_, f_.pageSize), f_); }
    static size_t roomForNewRow(ByteView page, const FormatDescriptor& format);
    // The largest row any page of this format can take.
    static size_t maxRowSize(const FormatDescriptor& format);

    // Adds a row (with slot flags such as DataPage::kDeletedFlag) and returns its slot number.
    // The caller checks roomForNewRow() first.
    uint16_t append(std::span<const uint8_t> row, uint16_t flags = 0);
    // Puts `row` (and `flags`) in place of slot `slot`. False, and nothing changed, when the page
    // has no room for it.
    bool replace(uint16_t slot, std::span<const uint8_t> row, uint16_t flags);
    // Flags the slot deleted and gives its bytes back to the page.
    void remove(uint16_t slot);

    RowSlot slot(uint16_t row) const;
    std::span<uint8_t> rowBytes(const RowSlot& s) { return {page_ + s.start, size_t(s.end - s.start)}; }

private:
    // Gives row `target` (its slot `old`) its new bytes by shifting only the rows stored below it
    // (none move when its length stays).
    // Nothing when a row after it has offsets out of the usual order; false when there is no room.
    std::optional<bool> resizeInPlace(uint16_t target, const RowSlot& old, std::span<const uint8_t> row,
                                      uint16_t flags);
    size_t headerEnd() const;  // end of the slot table
    uint16_t lowestRowStart() const;
    void setRowCount(uint16_t n);
    uint16_t rawOffset(uint16_t row) const;
    void setRawOffset(uint16_t row, uint16_t raw);
    void updateFreeSpace();

    uint8_t* page_;
    ByteWriter bytes_;
    const FormatDescriptor& f_;
};

}  // namespace jet
