#pragma once
// Turns one Value per column into a stored row: the mirror of RowDecoder. Memo/OLE columns are
// written beforehand (LongValueWriter) and come in as their finished cells.
#include <vector>

#include "jet/common/value.h"
#include "jet/tabledef/table_def.h"
#include "jet/storage/text_codec.h"

namespace jet {

class RowEncoder {
public:
    RowEncoder(const FormatDescriptor& format, const TextCodec& codec, const TableDef& table);

    // `longValueCells[i]` is the cell of column i when that column is Memo/OLE and not Null.
    // Raises a jet::Error when a value does not suit its column (wrong kind, text too long,
    // characters the file's code page cannot hold).
    Bytes encode(const std::vector<Value>& values, const std::vector<Bytes>& longValueCells) const;

    // Text as this file stores it in `column`, checked to come back unchanged.
    Bytes encodeText(const ColumnDef& column, const std::string& utf8) const;

private:
    Bytes fixedCell(const ColumnDef& column, const Value& value) const;
    void appendVarTable(Bytes& row, const std::vector<size_t>& offsets) const;

    const FormatDescriptor& f_;
    const TextCodec& codec_;
    const TableDef& table_;
    uint16_t rowColumnCount_ = 0;
    size_t fixedAreaSize_ = 0;
    uint16_t varSlots_ = 0;
    bool hasVarColumns_ = false;
};

}  // namespace jet
