#pragma once
// A sheet's cell table, built one row block at a time. BIFF8 groups rows in blocks of 32: the
// block's ROW records, then its cell records row by row, then a DBCELL record that points back
// at them. Only the block being filled is kept in memory; a finished block goes to the spool
// file, and the sheet keeps where it went, so rows must arrive in order of their blocks.
#include <cstdint>
#include <vector>

#include "xls/result.h"

namespace xls {

class SpoolFile;

struct CellValue {
    enum class Kind : uint8_t { Blank, Number, SharedText, Boolean };
    Kind kind = Kind::Blank;
    double number = 0;
    uint32_t textIndex = 0;
    bool boolean = false;
};

class RowBlocks {
public:
    static constexpr uint32_t kRowsPerBlock = 32;

    // A cell of the block being filled or of a later one; a later one first writes the current
    // block out. A cell given twice keeps its last value.
    Status put(SpoolFile& spool, uint32_t row, uint16_t column, uint16_t xf, const CellValue& value);
    Status flush(SpoolFile& spool);

    // One written block: where its bytes are in the spool and where its DBCELL record is in them.
    struct Block {
        uint64_t spoolOffset = 0;
        uint32_t size = 0;
        uint32_t dbCellOffset = 0;
    };
    const std::vector<Block>& blocks() const { return blocks_; }
    uint64_t size() const { return size_; }

    // The used range, as DIMENSIONS and INDEX give it (last row and column plus one); all 0 when empty.
    uint32_t firstRow() const { return hasCells_ ? firstRow_ : 0; }
    uint32_t endRow() const { return hasCells_ ? lastRow_ + 1 : 0; }
    uint16_t firstColumn() const { return hasCells_ ? firstColumn_ : 0; }
    uint16_t endColumn() const { return hasCells_ ? static_cast<uint16_t>(lastColumn_ + 1) : 0; }

    // False for a row of a block already written out or earlier than the one being filled.
    bool acceptsRow(uint32_t row) const { return row / kRowsPerBlock >= minimumBlock_; }
    uint32_t textCells() const { return textCells_; }

private:
    struct PendingCell {
        uint32_t row;
        uint16_t column;
        uint16_t xf;
        CellValue value;
    };

    std::vector<PendingCell> pending_;
    uint32_t pendingBlock_ = 0;
    uint32_t minimumBlock_ = 0;
    std::vector<Block> blocks_;
    uint64_t size_ = 0;
    bool hasCells_ = false;
    uint32_t firstRow_ = 0, lastRow_ = 0;
    uint16_t firstColumn_ = 0, lastColumn_ = 0;
    uint32_t textCells_ = 0;
};

}  // namespace xls
