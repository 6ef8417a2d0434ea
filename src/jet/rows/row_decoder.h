#pragma once
// Turns the stored bytes of a row into one Value per column of the table definition.
#include <vector>

#include "jet/common/column_types.h"
#include "jet/common/value.h"
#include "jet/tabledef/table_def.h"
#include "jet/storage/byte_view.h"
#include "jet/storage/file_context.h"
#include "jet/rows/long_value.h"

namespace jet {

class RowDecoder {
public:
    RowDecoder(const FileContext& ctx, const TableDef& table);

    // Fills `out` (resized to the column count). Raises a jet::Error on a damaged row.
    void decode(ByteView row, std::vector<Value>& out);
    // Decodes only the columns whose flag in `wanted` is set (others become Null); an empty mask
    // means every column.
    void setWantedColumns(std::vector<bool> wanted) { wanted_ = std::move(wanted); }

    // Deferred: Memo/OLE values are not fetched while decoding; their columns read as Null with
    // isDeferred() true until loadDeferred() fetches them for the last decoded row.
    void setDeferLongValues(bool defer) { deferLongValues_ = defer; }
    bool isDeferred(size_t column) const { return column < deferred_.size() && deferred_[column]; }
    Value loadDeferred(size_t column);

private:
    Value decodeCell(const ColumnDef& column, ByteView cell);

    const FileContext& ctx_;
    const TableDef& table_;
    LongValueReader longValues_;
    std::vector<bool> wanted_;
    Bytes scratch_;
    bool hasVarColumns_ = false;
    bool deferLongValues_ = false;
    std::vector<bool> deferred_;
    std::vector<Bytes> deferredCells_;
};

}  // namespace jet
