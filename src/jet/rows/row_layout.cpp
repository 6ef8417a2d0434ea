#include "jet/rows/row_layout.h"

#include <string>

namespace jet {

namespace {

[[noreturn]] void corruptRow(const std::string& what) {
    raise(err::Corrupt, "データベースが壊れています (行データ: " + what + ")");
}

constexpr uint8_t kNumericNegative = 0x80;

}  // namespace

DecimalValue readNumericCell(ByteView cell, uint8_t scale) {
    DecimalValue d;
    d.negative = cell.u8(0) & kNumericNegative;
    unsigned __int128 m = 0;
    for (int w = 0; w < 4; ++w) m = (m << 32) | cell.u32(1 + 4 * size_t(w));
    d.magnitude = m;
    d.scale = scale;
    return d;
}

void storeNumericCell(const ByteWriter& cell, const DecimalValue& value) {
    cell.put8(0, value.negative ? kNumericNegative : 0);
    for (int w = 0; w < 4; ++w) cell.put32(1 + 4 * size_t(w), uint32_t(value.magnitude >> (32 * (3 - w))));
}

RowLayout::RowLayout(ByteView row, const FormatDescriptor& format, bool tableHasVarColumns)
    : row_(row), f_(format) {
    const size_t countSize = f_.rowColumnCountSize;
    if (row_.size() < countSize) corruptRow("空の行");
    columnCount_ = countSize == 1 ? row_.u8(0) : row_.u16(0);
    size_t maskSize = nullMaskSize(columnCount_);
    if (row_.size() < countSize + maskSize) corruptRow("NULL マスクが収まりません");
    nullMaskPos_ = row_.size() - maskSize;
    fixedStart_ = countSize;
    dataEnd_ = nullMaskPos_;
    if (!tableHasVarColumns) return;
    if (nullMaskPos_ < countSize + countSize) corruptRow("可変長列の表が収まりません");
    size_t varLenPos = nullMaskPos_ - countSize;
    if (countSize == 1)
        readJet3VarOffsets(varLenPos);
    else
        readJet4VarOffsets(varLenPos);
}

void RowLayout::readJet4VarOffsets(size_t varLenPos) {
    uint16_t varLen = row_.u16(varLenPos);
    size_t tableBytes = 2 * (size_t(varLen) + 1);
    if (varLenPos < tableBytes + fixedStart_) corruptRow("可変長列の表が収まりません");
    varOffsets_.resize(size_t(varLen) + 1);
    for (size_t i = 0; i <= varLen; ++i) varOffsets_[i] = row_.u16(varLenPos - 2 * (i + 1));
    dataEnd_ = varLenPos - tableBytes;
}

void RowLayout::readJet3VarOffsets(size_t varLenPos) {
    // Offsets are single bytes; a jump table records at which variable column each further
    // 256-byte segment of the row begins. Its size follows from the row length, so the last
    // entry can be a dummy.
    uint8_t varLen = row_.u8(varLenPos);
    size_t jumps = (row_.size() - 1) / kJet3SegmentSize;
    if (varLenPos < jumps + size_t(varLen) + 1 + fixedStart_) corruptRow("可変長列の表が収まりません");
    size_t firstOffsetPos = varLenPos - jumps - 1;  // var_table[0]; the table grows downwards
    if ((firstOffsetPos - varLen) / kJet3SegmentSize < jumps) --jumps;
    varOffsets_.resize(size_t(varLen) + 1);
    size_t jumpsUsed = 0;
    for (size_t i = 0; i <= varLen; ++i) {
        while (jumpsUsed < jumps && i == row_.u8(varLenPos - jumpsUsed - 1)) ++jumpsUsed;
        varOffsets_[i] = static_cast<uint16_t>(row_.u8(firstOffsetPos - i) + kJet3SegmentSize * jumpsUsed);
    }
    dataEnd_ = firstOffsetPos - varLen;
}

bool RowLayout::notNull(uint16_t columnNumber) const {
    if (columnNumber >= columnCount_) return false;
    return row_.u8(nullMaskPos_ + columnNumber / 8) & (1u << (columnNumber % 8));
}

ByteView RowLayout::fixedCell(const ColumnDef& column, size_t width) const {
    size_t start = fixedStart_ + column.fixedOffset;
    if (start + width > dataEnd_) return ByteView();
    return row_.sub(start, width);
}

ByteView RowLayout::varCell(const ColumnDef& column, bool& present) const {
    present = column.varIndex + size_t(1) < varOffsets_.size();
    if (!present) return ByteView();
    size_t start = varOffsets_[column.varIndex];
    size_t end = varOffsets_[column.varIndex + 1];
    if (start > end || end > dataEnd_ || start < fixedStart_) corruptRow("可変長列の位置");
    return row_.sub(start, end - start);
}

}  // namespace jet
