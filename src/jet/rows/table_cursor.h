#pragma once
// Walks the rows of a table in storage order: the pages of the table's usage map, each page's rows
// in slot order, skipping deleted rows. A row that Jet moved to another page (leaving a pointer
// behind) is read where its bytes now are, which is the order other readers of the format list it in.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/tabledef/table_def.h"
#include "jet/storage/file_context.h"
#include "jet/rows/row_decoder.h"

namespace jet {

struct RowLocation {
    uint32_t page = 0;
    uint16_t row = 0;
    friend bool operator==(const RowLocation&, const RowLocation&) = default;
};

// Reads one row by its location; follows an overflow pointer. Raises on a deleted or damaged row.
// Returns false (and leaves `out` alone) when the slot holds a deleted row.
bool readRowAt(const FileContext& ctx, const TableDef& table, RowDecoder& decoder, RowLocation loc,
               std::vector<Value>& out);

class TableCursor {
public:
    // `table` must outlive the cursor.
    TableCursor(const FileContext& ctx, const TableDef& table);

    // Moves to the next live row. False at the end, or when a damaged page stops the scan:
    // check status() after the loop.
    bool next();
    const std::vector<Value>& values() const { return values_; }
    // The row's lasting address (for a moved row, the slot of its pointer), as indexes refer to it.
    RowLocation location() const { return location_; }
    const Status& status() const { return status_; }
    const TableDef& table() const { return table_; }

    // Restart from the first row.
    void reset();
    // Limits decoding to the flagged columns (by position); the others read as Null.
    void setWantedColumns(std::vector<bool> wanted) { decoder_.setWantedColumns(std::move(wanted)); }
    // Lazy long values: with deferral on, Memo/OLE columns of the current row read as Null and
    // longValue() fetches one on demand (until the cursor moves).
    void setDeferLongValues(bool defer) { decoder_.setDeferLongValues(defer); }
    bool isLongValueDeferred(size_t column) const { return decoder_.isDeferred(column); }
    Result<Value> longValue(size_t column);
    // Reads one row by location with this cursor's decoder (does not move the cursor).
    Result<std::vector<Value>> readRow(RowLocation loc);

private:
    bool advance();
    void findMovedRows();
    static uint64_t key(uint32_t page, uint16_t row) { return uint64_t(page) << 16 | row; }

    const FileContext& ctx_;
    const TableDef& table_;
    RowDecoder decoder_;
    std::vector<uint32_t> pages_;
    bool pagesLoaded_ = false;
    size_t pageIndex_ = 0;
    PageRef page_;
    uint16_t rowIndex_ = 0;
    uint16_t rowCount_ = 0;
    RowLocation location_;
    std::vector<Value> values_;
    Status status_;
    // Filled on the first moved row met: targets read in place, and pointers whose target lies
    // outside the table's pages (followed where the pointer is).
    bool movedRowsKnown_ = false;
    std::unordered_map<uint64_t, RowLocation> movedTargets_;  // target -> the row's pointer slot
    std::unordered_set<uint64_t> pointersToFollow_;
};

}  // namespace jet
