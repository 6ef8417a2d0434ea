#pragma once
// Writes Memo/OLE values the way LongValueReader reads them: short ones inline in the row, longer
// ones as one row of a long-value (LVAL) page, the longest as a chain of such rows; and gives the
// LVAL rows of a replaced or deleted value back to their pages.
#include <cstdint>
#include <map>
#include <vector>

#include "jet/common/value.h"
#include "jet/tabledef/table_def.h"
#include "jet/pages/data_page.h"
#include "jet/pages/page_allocator.h"
#include "jet/storage/byte_view.h"
#include "jet/storage/file_context.h"
#include "jet/rows/row_encoder.h"

namespace jet {

class LongValueWriter {
public:
    // Values up to this size live inside the row.
    static constexpr size_t kMaxInline = 64;

    LongValueWriter(const FileContext& file, PageAllocator& pages, const TableDef& table);

    // The cell the row stores for `data` (a reference, with the data itself when inline).
    Bytes write(const ColumnDef& column, const Bytes& data);
    // The cell for a memo's text (encoded as `encoder` stores the column's text) or an OLE
    // object's bytes; any other value is refused as the wrong type.
    Bytes writeValue(const ColumnDef& column, const Value& value, const RowEncoder& encoder);
    // Frees the LVAL rows that `cell` refers to; a page left without rows goes back to the
    // database's free pages. Raises on a reference that leads outside LVAL pages.
    void release(ByteView cell);

    // For a table that goes with all its values: gather() notes the LVAL rows each value stands
    // on, reading only. releaseGathered() then removes those rows from pages that still hold
    // other rows, and returns, untouched, the pages that held nothing else, for the caller to give
    // back with the table's other pages: so a dropped table's values cost no page writes. Both
    // raise on a reference that leads outside LVAL pages.
    void gather(ByteView cell);
    std::vector<uint32_t> releaseGathered();

private:
    uint32_t placeRow(const ColumnDef& column, const Bytes& row);
    uint32_t newLongValuePage(const ColumnDef& column);
    // Pages of the column's map with room left (emptied by released values, say), found once.
    std::vector<uint32_t>& pagesWithRoom(const ColumnDef& column);
    void setNextPointer(uint32_t rowPointer, uint32_t next);
    bool isLongValuePage(uint32_t page);
    void releaseEmptyPage(uint32_t page);
    // The LVAL rows a value's cell stands on, in chain order, read without changing anything; a
    // chain that loops, leaves the file or points at anything but a live LVAL row is damage.
    std::vector<DataPointer> chainRows(ByteView cell);

    const FileContext& file_;
    PageAllocator& pages_;
    const TableDef& table_;
    std::map<uint16_t, uint32_t> currentPage_;  // by column number: the LVAL page last written
    std::map<uint16_t, std::vector<uint32_t>> reusable_;
    std::map<uint32_t, std::vector<uint8_t>> gathered_;  // by LVAL page: its rows gather() saw
};

}  // namespace jet
