/*
 * Builds a row's stored bytes from one Value per column, in the layout RowDecoder reads. The
 * layout is the column count, then the fixed area with each cell at its column's offset, then the
 * variable cells and their offsets table, then the null mask. The constructor works out once the
 * fixed area's size, the number of variable slots and the column count the row records. Text goes
 * through encodeText(), which checks that the codec can represent it and that it fits the column.
 * Memo and OLE cells arrive ready-made, in longValueCells, from LongValueWriter.
 */
#include "jet/rows/row_encoder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "jet/rows/row_decoder.h"
#include "jet/rows/row_layout.h"
#include "jet/storage/byte_view.h"

namespace jet {

namespace {

[[noreturn]] void unsuitable(const ColumnDef& c, const std::string& why) {
    raise(err::TypeMismatch, "列 '" + c.name + "' に書き込めない値です (" + why + ")。");
}

size_t cellWidth(const ColumnDef& c) {
    size_t w = fixedWidthOf(c.type);
    // A Boolean takes no bytes because its value lives in the null mask; other types without a
    // fixed width take the column's length.
    return w ? w : (c.type == ColumnType::Boolean ? 0 : c.length);
}

// A text cell in the fixed area is as wide as the column; in the variable area, as the text.
size_t textCellWidth(const ColumnDef& c, size_t textBytes) { return c.isFixed() ? c.length : textBytes; }

}  // namespace

RowEncoder::RowEncoder(const FormatDescriptor& format, const TextCodec& codec, const TableDef& table)
    : f_(format), codec_(codec), table_(table) {
    // The recorded count is at least the table's maxColumns and at least one past the highest
    // column number.
    rowColumnCount_ = table.maxColumns;
    int maxVar = -1;
    for (const auto& c : table.columns) {
        rowColumnCount_ = std::max<uint16_t>(rowColumnCount_, uint16_t(c.number + 1));
        if (c.isFixed())
            fixedAreaSize_ = std::max(fixedAreaSize_, size_t(c.fixedOffset) + cellWidth(c));
        else
            maxVar = std::max(maxVar, int(c.varIndex));
        hasVarColumns_ = hasVarColumns_ || !c.isFixed();
    }
    hasVarColumns_ = hasVarColumns_ || table.varColumnCount > 0;
    // With no variable columns, maxVar stays at -1, which gives zero slots.
    varSlots_ = static_cast<uint16_t>(maxVar + 1);
}

Bytes RowEncoder::encodeText(const ColumnDef& c, const std::string& utf8) const {
    std::string stored = codec_.encode(utf8);
    // A string that does not decode back to the input, or that encodes to nothing, holds
    // characters the codec cannot represent.
    if (!utf8.empty() && (stored.empty() || codec_.decode(reinterpret_cast<const uint8_t*>(stored.data()), stored.size()) != utf8))
        unsuitable(c, "このデータベースの文字コードで表せない文字を含みます");
    // The column's size counts characters as the file stores them uncompressed.
    if (c.type == ColumnType::Text && stored.size() > c.length) unsuitable(c, "列のサイズを超えています");
    // Compression applies only to variable-area columns of Unicode formats, after the size check.
    if (f_.unicodeText && c.isCompressedUnicode() && !c.isFixed()) stored = compressJet4Text(std::move(stored));
    return Bytes(stored.begin(), stored.end());
}

Bytes RowEncoder::fixedCell(const ColumnDef& c, const Value& v) const {
    auto expect = [&](ValueKind k) {
        if (v.kind() != k) unsuitable(c, "型が違います");
    };
    Bytes out(cellWidth(c), 0);
    const ByteWriter cell(out);
    switch (c.type) {
        case ColumnType::Byte: expect(ValueKind::Byte); cell.put8(0, v.asByte()); break;
        case ColumnType::Integer: expect(ValueKind::Integer); cell.put16(0, uint16_t(v.asInteger())); break;
        case ColumnType::Long: expect(ValueKind::Long); cell.put32(0, uint32_t(v.asLong())); break;
        case ColumnType::Currency: expect(ValueKind::Currency); cell.put64(0, uint64_t(v.asCurrency().scaled)); break;
        case ColumnType::Single: expect(ValueKind::Single); cell.putF32(0, v.asSingle()); break;
        case ColumnType::Double: expect(ValueKind::Double); cell.putF64(0, v.asDouble()); break;
        case ColumnType::DateTime: expect(ValueKind::DateTime); cell.putF64(0, v.asDateTime().days); break;
        case ColumnType::Guid: expect(ValueKind::Guid); cell.putBytes(0, v.asGuid().bytes); break;
        case ColumnType::Numeric: {
            expect(ValueKind::Decimal);
            const DecimalValue& d = v.asDecimal();
            if (d.scale != c.scale) unsuitable(c, "小数点以下の桁数が列と違います");
            storeNumericCell(cell, d);
            break;
        }
        case ColumnType::Text: {
            expect(ValueKind::Text);
            Bytes text = encodeText(c, v.asText());
            // A fixed text cell is zero-padded to the column length; a variable one is exactly as
            // long as the text.
            out.assign(textCellWidth(c, text.size()), 0);
            std::copy(text.begin(), text.end(), out.begin());
            break;
        }
        default:
            // A type the reader gives as its bytes (Access keeps MSysAccessObjects.Data so): the
            // cell it read, written back.
            if (valueKindOf(c.type) != ValueKind::Binary) unsuitable(c, "固定長の列に対応していない型です");
            expect(ValueKind::Binary);
            // Binary data shorter than the cell is zero-padded; longer data is refused.
            if (v.asBinary().size() > out.size()) unsuitable(c, "列のサイズを超えています");
            std::copy(v.asBinary().begin(), v.asBinary().end(), out.begin());
    }
    return out;
}

Bytes RowEncoder::encode(const std::vector<Value>& values, const std::vector<Bytes>& longValueCells) const {
    if (values.size() != table_.columns.size())
        raise(err::Generic, "テーブル '" + table_.name + "' の列の数と値の数が違います。");
    const size_t countSize = f_.rowColumnCountSize;
    Bytes row(countSize + fixedAreaSize_, 0);
    // The format decides whether the column count takes one byte or two.
    if (countSize == 1)
        row[0] = uint8_t(rowColumnCount_);
    else
        ByteWriter(row).put16(0, rowColumnCount_);
    Bytes nullMask(RowLayout::nullMaskSize(rowColumnCount_), 0);
    // For example, column 10 sets bit 2 of mask byte 1.
    auto markPresent = [&](const ColumnDef& c) { nullMask[c.number / 8] |= uint8_t(1u << (c.number % 8)); };

    std::vector<const Bytes*> varCells(varSlots_, nullptr);
    // varOwned keeps encoded cells alive while varCells points at them, until the row is
    // assembled.
    std::vector<Bytes> varOwned(table_.columns.size());
    for (size_t i = 0; i < table_.columns.size(); ++i) {
        const ColumnDef& c = table_.columns[i];
        const Value& v = values[i];
        if (c.type == ColumnType::Boolean) {
            if (!v.isNull() && v.kind() != ValueKind::Boolean) unsuitable(c, "型が違います");
            // True sets the bit; false and Null both leave it clear, so they are stored alike.
            if (!v.isNull() && v.asBoolean()) markPresent(c);
            continue;
        }
        if (v.isNull()) continue;
        markPresent(c);
        if (c.isFixed()) {
            Bytes cell = fixedCell(c, v);
            std::copy(cell.begin(), cell.end(), row.begin() + countSize + c.fixedOffset);
            continue;
        }
        if (c.isLongValue()) {
            // longValueCells is indexed by column position, and each non-null Memo/OLE value needs
            // its cell there.
            if (i >= longValueCells.size() || longValueCells[i].empty()) unsuitable(c, "メモ/OLE の値が書かれていません");
            varCells[c.varIndex] = &longValueCells[i];
        } else if (c.type == ColumnType::Text) {
            if (v.kind() != ValueKind::Text) unsuitable(c, "型が違います");
            varOwned[i] = encodeText(c, v.asText());
            varCells[c.varIndex] = &varOwned[i];
        } else if (valueKindOf(c.type) == ValueKind::Binary) {
            // Binary, and the types without a kind of their own that the reader gives as bytes.
            if (v.kind() != ValueKind::Binary) unsuitable(c, "型が違います");
            varOwned[i] = v.asBinary();
            if (varOwned[i].size() > c.length) unsuitable(c, "列のサイズを超えています");
            varCells[c.varIndex] = &varOwned[i];
        } else {
            // Numbers and dates not flagged fixed (Access writes some) keep their fixed form in
            // the variable area.
            varOwned[i] = fixedCell(c, v);
            varCells[c.varIndex] = &varOwned[i];
        }
    }
    if (hasVarColumns_) {
        std::vector<size_t> offsets;
        offsets.reserve(varSlots_ + 1u);
        // A slot with no cell gets the same offset as the next slot, which gives it zero length.
        for (const Bytes* cell : varCells) {
            offsets.push_back(row.size());
            if (cell) row.insert(row.end(), cell->begin(), cell->end());
        }
        // The extra end offset gives the last cell its length.
        offsets.push_back(row.size());
        appendVarTable(row, offsets);
    }
    row.insert(row.end(), nullMask.begin(), nullMask.end());
    return row;
}

// The offsets table sits between the data and the null mask, last slot first. Jet 4 keeps 16-bit
// offsets; Jet 3 keeps their low bytes plus a jump table naming, for each 256-byte boundary the
// data crosses, the first slot at or past it.
void RowEncoder::appendVarTable(Bytes& row, const std::vector<size_t>& offsets) const {
    const size_t slots = offsets.size() - 1;
    const size_t dataEnd = row.size();
    const size_t maskSize = RowLayout::nullMaskSize(rowColumnCount_);
    if (f_.rowColumnCountSize == 2) {
        // A two-byte column count means the Jet 4 layout: each offset last-first, then the slot
        // count. For example, 3 slots take 4 offsets plus the count, 10 bytes in all.
        row.resize(dataEnd + 2 * (offsets.size() + 1));
        const ByteWriter table(row.data() + dataEnd, row.size() - dataEnd);
        size_t at = 0;
        for (size_t i = offsets.size(); i-- > 0; at += 2) table.put16(at, uint16_t(offsets[i]));
        table.put16(at, uint16_t(slots));
        return;
    }
    if (slots > 255) raise(err::Generic, "可変長列が多すぎます。");
    size_t jumpBytes = 0;
    // The jump table's size depends on the row's final size, which includes the table itself, so
    // it is recomputed until it settles. For example, with dataEnd 300, 2 slots and a 1-byte mask:
    // the size is 305, giving need (304)/256 = 1. The size then becomes 306, need stays 1, and the
    // loop stops.
    for (;;) {
        size_t size = dataEnd + slots + 1 + jumpBytes + 1 + maskSize;
        size_t need = (size - 1) / RowLayout::kJet3SegmentSize;
        if (need == jumpBytes) break;
        jumpBytes = need;
    }
    const size_t used = dataEnd / RowLayout::kJet3SegmentSize;
    // used counts the 256-byte boundaries the data itself crosses.
    if (used + 1 < jumpBytes) raise(err::Generic, "行が大きすぎます (可変長列の表)。");
    for (size_t i = offsets.size(); i-- > 0;) row.push_back(uint8_t(offsets[i]));
    // Stored downwards from the column count: entry 0 nearest to it, a spare entry lowest.
    std::vector<uint8_t> jumps(jumpBytes, 0xFF);
    for (size_t j = 0; j < used; ++j) {
        size_t slot = 0;
        while (offsets[slot] < RowLayout::kJet3SegmentSize * (j + 1)) ++slot;
        jumps[j] = uint8_t(slot);
    }
    for (size_t j = jumpBytes; j-- > 0;) row.push_back(jumps[j]);
    // The slot count ends the table, next to the null mask.
    row.push_back(uint8_t(slots));
}

}  // namespace jet
