#pragma once
// The records of a worksheet substream around its cell table: BOF, INDEX, the calculation and
// view settings, column widths and DIMENSIONS before it; WINDOW2 and EOF after it.
#include <cstdint>
#include <map>
#include <string>

namespace xls {

class RowBlocks;

struct SheetFrame {
    const RowBlocks& cells;
    const std::map<uint16_t, uint16_t>& columnWidths;  // column → width in 1/256 of a character
    bool active = false;                               // the sheet shown when the file opens
};

// BOF to DIMENSIONS for a sheet whose BOF stands at `sheetStart` in the workbook stream; INDEX
// points at the sheet's DBCELL records, which follow right after these records.
std::string sheetHead(const SheetFrame& sheet, uint64_t sheetStart);
std::string sheetTail(const SheetFrame& sheet);

}  // namespace xls
