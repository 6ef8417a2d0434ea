#pragma once
// The structure of one stored row: its column count, null mask, fixed area and the table of
// variable-column offsets at its end (with Jet 3's jump table for rows longer than 256 bytes).
#include <cstdint>
#include <vector>

#include "jet/tabledef/table_def.h"
#include "jet/storage/byte_view.h"
#include "jet/storage/format.h"

namespace jet {

// A Numeric (Decimal) cell: a sign byte, then the 128-bit magnitude as four 32-bit little-endian
// words, most significant word first.
DecimalValue readNumericCell(ByteView cell, uint8_t scale);
void storeNumericCell(const ByteWriter& cell, const DecimalValue& value);

class RowLayout {
public:
    // Jet 3 keeps variable-column offsets in single bytes, with a jump table naming where each
    // further segment of this size begins.
    static constexpr size_t kJet3SegmentSize = 256;
    static size_t nullMaskSize(size_t columnCount) { return (columnCount + 7) / 8; }

    // Raises a jet::Error when the row's own bookkeeping does not fit inside it.
    RowLayout(ByteView row, const FormatDescriptor& format, bool tableHasVarColumns);

    uint16_t columnCount() const { return columnCount_; }
    // False for a column added after the row was written, and for a stored null.
    bool notNull(uint16_t columnNumber) const;
    // The bytes of a fixed column, or an empty view when the row is too short to hold it.
    ByteView fixedCell(const ColumnDef& column, size_t width) const;
    // The bytes of a variable column; `present` is false when the row predates the column.
    ByteView varCell(const ColumnDef& column, bool& present) const;

private:
    void readJet3VarOffsets(size_t varLenPos);
    void readJet4VarOffsets(size_t varLenPos);

    ByteView row_;
    const FormatDescriptor& f_;
    uint16_t columnCount_ = 0;
    size_t nullMaskPos_ = 0;
    size_t fixedStart_ = 0;
    size_t dataEnd_ = 0;        // end of column data: the variable-offset table starts after it
    std::vector<uint16_t> varOffsets_;  // varLen + 1 entries, the last is the end of the data
};

}  // namespace jet
