/*
 * Builds the byte strings that surround a worksheet's spooled cell blocks: sheetHead yields BOF,
 * INDEX and the settings records ending in DIMENSIONS, and sheetTail yields WINDOW2 and EOF.
 * sheetHead needs the sheet's absolute start because INDEX holds stream positions. These are the
 * position of DEFCOLWIDTH and of each block's DBCELL, and they are derived from the sizes of the
 * settings and of the blocks that follow them.
 */
#include "xls/sheet_stream.h"

#include "xls/biff_record.h"
#include "xls/cell_style.h"
#include "xls/row_blocks.h"

namespace xls {

namespace {
constexpr uint16_t kDefaultColumnWidth = 8;  // characters, without the cell's padding
constexpr uint16_t kAutomaticGridColour = 64;

// Calculation, printing and outline settings of a new Excel sheet; the last one is DEFCOLWIDTH,
// whose position INDEX records.
std::string settingsRecords(const SheetFrame& sheet, std::size_t& defColWidthAt) {
    std::string out;
    Record(rec::CalcMode).u16(1).appendTo(out);  // automatic
    Record(rec::CalcCount).u16(100).appendTo(out);
    Record(rec::CalcRefMode).u16(1).appendTo(out);  // A1 references
    Record(rec::CalcIter).u16(0).appendTo(out);
    Record(rec::CalcDelta).f64(0.001).appendTo(out);
    Record(rec::CalcSaveRecalc).u16(1).appendTo(out);
    Record(rec::PrintRowCol).u16(0).appendTo(out);
    Record(rec::PrintGrid).u16(0).appendTo(out);
    Record(rec::GridSet).u16(1).appendTo(out);
    Record(rec::Guts).u16(0).u16(0).u16(0).u16(0).appendTo(out);
    Record(rec::DefaultRowHeight).u16(0).u16(kStandardRowHeight).appendTo(out);
    Record(rec::WsBool).u16(0x04C1).appendTo(out);  // show outline symbols, summary rows below and right
    // The offset of DEFCOLWIDTH inside the settings string is taken just before it is appended, so
    // sheetHead can turn it into a stream position once the string's own start is known.
    defColWidthAt = out.size();
    Record(rec::DefColWidth).u16(kDefaultColumnWidth).appendTo(out);
    for (const auto& [column, width] : sheet.columnWidths)
        Record(rec::ColInfo).u16(column).u16(column).u16(width).u16(kDefaultCellFormat).u16(0).u16(0).appendTo(out);
    const RowBlocks& cells = sheet.cells;
    Record(rec::Dimensions)
        .u32(cells.firstRow())
        .u32(cells.endRow())
        .u16(cells.firstColumn())
        .u16(cells.endColumn())
        .u16(0)
        .appendTo(out);
    return out;
}
}  // namespace

std::string sheetHead(const SheetFrame& sheet, uint64_t sheetStart) {
    std::string out;
    appendBof(out, Substream::Worksheet);
    std::size_t defColWidthAt = 0;
    const std::string settings = settingsRecords(sheet, defColWidthAt);

    const auto& blocks = sheet.cells.blocks();
    // Settings follow BOF and INDEX. INDEX is a 4-byte record header, 16 bytes of fixed fields and
    // 4 bytes per block. For example, with a 20-byte BOF, two blocks and sheetStart 1000, settings
    // start at 1000 + 20 + 4 + 16 + 8 = 1048.
    const uint64_t settingsStart = sheetStart + out.size() + 4 + 16 + 4 * blocks.size();
    Record index(rec::Index);
    index.u32(0)
        .u32(sheet.cells.firstRow())
        .u32(sheet.cells.endRow())
        .u32(static_cast<uint32_t>(settingsStart + defColWidthAt));
    uint64_t blockStart = settingsStart + settings.size();
    for (const RowBlocks::Block& block : blocks) {
        // Each entry is the block's start, accumulated from the sizes of the blocks before it,
        // plus the offset of that block's DBCELL inside it.
        index.u32(static_cast<uint32_t>(blockStart + block.dbCellOffset));
        blockStart += block.size;
    }
    index.appendTo(out);
    out += settings;
    return out;
}

std::string sheetTail(const SheetFrame& sheet) {
    std::string out;
    // Grid, headers, zeros, outline symbols shown; the active sheet is also selected and displayed.
    const uint16_t flags = sheet.active ? 0x06B6 : 0x00B6;
    Record(rec::Window2)
        .u16(flags)
        .u16(0)
        .u16(0)
        .u16(kAutomaticGridColour)
        .u16(0)
        .u16(0)
        .u16(0)
        .u16(0)
        .u16(0)
        .appendTo(out);
    appendEof(out);
    return out;
}

}  // namespace xls
