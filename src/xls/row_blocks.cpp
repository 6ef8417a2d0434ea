/*
 * Cells wait in pending_ for the current 32-row block. When put receives a cell from another
 * block, it flushes the queue first, and the flush raises minimumBlock_, which acceptsRow checks.
 * flush sorts and deduplicates the queue and builds the block's ROW records, cell records and
 * DBCELL as one byte string. It then appends that string to the spool and records where it went in
 * blocks_. The used range and the count of text cells accumulate across all blocks.
 */
#include "xls/row_blocks.h"

#include <algorithm>
#include <string>

#include "xls/biff_record.h"
#include "xls/cell_style.h"
#include "xls/rk_number.h"
#include "xls/spool_file.h"

namespace xls {

namespace {
constexpr std::size_t kRowRecordSize = 20;
// A reserved bit that must be set, and the default cell format as the row's format. The row is not
// marked as sized by hand, so Excel may fit its height to its fonts.
constexpr uint32_t kRowFlags = 0x0100 | uint32_t{kDefaultCellFormat} << 16;

void appendCell(std::string& out, uint32_t row, uint16_t column, uint16_t xf, const CellValue& v) {
    const auto cell = [&](uint16_t id) {
        Record r(id);
        r.u16(static_cast<uint16_t>(row)).u16(column).u16(xf);
        return r;
    };
    switch (v.kind) {
        case CellValue::Kind::Blank:
            cell(rec::Blank).appendTo(out);
            break;
        case CellValue::Kind::SharedText:
            cell(rec::LabelSst).u32(v.textIndex).appendTo(out);
            break;
        case CellValue::Kind::Boolean:
            cell(rec::BoolErr).u8(v.boolean ? 1 : 0).u8(0).appendTo(out);
            break;
        case CellValue::Kind::Number:
            // A number with an exact RK form takes the 4-byte RK record; any other number keeps
            // its full 8-byte double in a NUMBER record.
            if (const auto rk = encodeRk(v.number))
                cell(rec::Rk).u32(*rk).appendTo(out);
            else
                cell(rec::Number).f64(v.number).appendTo(out);
            break;
    }
}
}  // namespace

Status RowBlocks::put(SpoolFile& spool, uint32_t row, uint16_t column, uint16_t xf, const CellValue& value) {
    const uint32_t block = row / kRowsPerBlock;
    if (!pending_.empty() && block != pendingBlock_) {
        if (Status s = flush(spool); !s) return s;
    }
    // When the queue is empty, this cell's block becomes both the pending block and the floor. For
    // example, a first cell in row 70 sets both to block 2.
    if (pending_.empty()) pendingBlock_ = minimumBlock_ = block;
    pending_.push_back({row, column, xf, value});
    if (!hasCells_) {
        firstRow_ = lastRow_ = row;
        firstColumn_ = lastColumn_ = column;
        hasCells_ = true;
    }
    firstRow_ = std::min(firstRow_, row);
    lastRow_ = std::max(lastRow_, row);
    firstColumn_ = std::min(firstColumn_, column);
    lastColumn_ = std::max(lastColumn_, column);
    return Status::ok();
}

Status RowBlocks::flush(SpoolFile& spool) {
    if (pending_.empty()) return Status::ok();
    const auto position = [](const PendingCell& c) { return std::pair(c.row, c.column); };
    // A stable sort keeps equal positions in the order they were put, and the loop below keeps
    // only the last of each run. For example, if (3,1) is put twice, only the second value is
    // written.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [&](const PendingCell& a, const PendingCell& b) { return position(a) < position(b); });
    std::vector<PendingCell> cells;
    cells.reserve(pending_.size());
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (i + 1 == pending_.size() || position(pending_[i]) != position(pending_[i + 1]))
            cells.push_back(pending_[i]);

    std::string bytes;
    for (std::size_t i = 0; i < cells.size();) {
        std::size_t end = i;
        while (end < cells.size() && cells[end].row == cells[i].row) ++end;
        // Each ROW record gives the row's first column and its last column plus one; cells at
        // columns 2 and 5 give 2 and 6.
        Record(rec::Row)
            .u16(static_cast<uint16_t>(cells[i].row))
            .u16(cells[i].column)
            .u16(static_cast<uint16_t>(cells[end - 1].column + 1))
            .u16(kStandardRowHeight)
            .u16(0)
            .u16(0)
            .u32(kRowFlags)
            .appendTo(bytes);
        i = end;
    }

    // DBCELL: the distance back to the first ROW record, then where each row's cells begin, the
    // first counted from the end of the first ROW record and each next one from the one before.
    std::vector<uint16_t> rowStarts;
    std::size_t previousRowStart = kRowRecordSize;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i == 0 || cells[i].row != cells[i - 1].row) {
            // The first row's cells start right after all the ROW records. For example, with three
            // 20-byte ROW records they start at byte 60, and the first entry is 60 - 20 = 40. Each
            // later entry is the distance from the previous row's start.
            rowStarts.push_back(static_cast<uint16_t>(bytes.size() - previousRowStart));
            previousRowStart = bytes.size();
        }
        appendCell(bytes, cells[i].row, cells[i].column, cells[i].xf, cells[i].value);
        if (cells[i].value.kind == CellValue::Kind::SharedText) ++textCells_;
    }
    const uint32_t dbCellOffset = static_cast<uint32_t>(bytes.size());
    Record dbCell(rec::DbCell);
    dbCell.u32(dbCellOffset);
    for (uint16_t start : rowStarts) dbCell.u16(start);
    dbCell.appendTo(bytes);

    auto at = spool.append(bytes);
    if (!at.isOk()) return at.error();
    blocks_.push_back({*at, static_cast<uint32_t>(bytes.size()), dbCellOffset});
    size_ += bytes.size();
    minimumBlock_ = pendingBlock_ + 1;
    pending_.clear();
    return Status::ok();
}

}  // namespace xls
