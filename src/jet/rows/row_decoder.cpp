/*
 * Decodes a stored row through RowLayout, which gives each column's null bit and its fixed or
 * variable cell. Each cell is then turned into a Value by column type. A Boolean column's value is
 * its null bit. Memo and OLE cells are followed to their data through LongValueReader. With
 * deferral on, they are copied aside instead, so loadDeferred() can decode them until the next
 * decode() replaces the copies.
 */
#include "jet/rows/row_decoder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "jet/rows/row_layout.h"

namespace jet {

namespace {

[[noreturn]] void shortCell(const ColumnDef& column) {
    raise(err::Corrupt, "データベースが壊れています (列 '" + column.name + "' の値が短すぎます)");
}

}  // namespace

RowDecoder::RowDecoder(const FileContext& ctx, const TableDef& table)
    : ctx_(ctx), table_(table), longValues_(ctx) {
    // RowLayout is told whether to expect a variable area, which happens if any column is variable
    // or the table declares variable columns.
    for (const auto& c : table_.columns) hasVarColumns_ = hasVarColumns_ || !c.isFixed();
    hasVarColumns_ = hasVarColumns_ || table_.varColumnCount > 0;
}

void RowDecoder::decode(ByteView row, std::vector<Value>& out) {
    RowLayout layout(row, ctx_.layout(), hasVarColumns_);
    out.resize(table_.columns.size());
    // Resetting the flags makes isDeferred() speak only of the row just decoded.
    std::fill(deferred_.begin(), deferred_.end(), false);
    for (size_t i = 0; i < table_.columns.size(); ++i) {
        const ColumnDef& c = table_.columns[i];
        // A mask shorter than the column list leaves the columns past its end as Null.
        if (!wanted_.empty() && (i >= wanted_.size() || !wanted_[i])) {
            out[i] = Value();
            continue;
        }
        bool notNull = layout.notNull(c.number);
        if (c.type == ColumnType::Boolean) {
            // A Boolean column is never Null: a clear bit reads as false.
            out[i] = Value::boolean(notNull);
            continue;
        }
        if (!notNull) {
            out[i] = Value();
            continue;
        }
        ByteView cell;
        if (c.isFixed()) {
            size_t width = fixedWidthOf(c.type);
            // Types without a width of their own, such as a fixed text column, take the column's
            // length.
            if (width == 0) width = c.length;
            cell = layout.fixedCell(c, width);
            if (cell.size() < width) shortCell(c);
        } else {
            bool present = false;
            cell = layout.varCell(c, present);
            if (!present) {
                out[i] = Value();
                continue;
            }
        }
        if (deferLongValues_ && c.isLongValue()) {
            // The deferral arrays are sized on the first long value met, and then kept at the
            // column count.
            if (deferred_.size() != out.size()) {
                deferred_.assign(out.size(), false);
                deferredCells_.resize(out.size());
            }
            deferred_[i] = true;
            // The copy lets loadDeferred() decode later without keeping the row's view.
            deferredCells_[i].assign(cell.data(), cell.data() + cell.size());
            out[i] = Value();
            continue;
        }
        out[i] = decodeCell(c, cell);
    }
}

Value RowDecoder::loadDeferred(size_t column) {
    if (!isDeferred(column)) raise(err::Generic, "列 " + std::to_string(column) + " には読み込み待ちの値がありません。");
    const Bytes& cell = deferredCells_[column];
    return decodeCell(table_.columns[column], ByteView(cell.data(), cell.size()));
}

Value RowDecoder::decodeCell(const ColumnDef& c, ByteView cell) {
    size_t need = fixedWidthOf(c.type);
    if (cell.size() < need) shortCell(c);
    switch (c.type) {
        case ColumnType::Boolean: return Value::boolean(true);
        case ColumnType::Byte: return Value::byte(cell.u8(0));
        case ColumnType::Integer: return Value::integer(cell.i16(0));
        case ColumnType::Long: return Value::longInt(cell.i32(0));
        case ColumnType::Currency: return Value::currency(cell.i64(0));
        case ColumnType::Single: return Value::single(cell.f32(0));
        case ColumnType::Double: return Value::dbl(cell.f64(0));
        case ColumnType::DateTime: return Value::dateTime(cell.f64(0));
        case ColumnType::Guid: {
            GuidValue g;
            std::memcpy(g.bytes.data(), cell.data(), 16);
            return Value::guid(g);
        }
        case ColumnType::Numeric: return Value::decimal(readNumericCell(cell, c.scale));
        case ColumnType::Text: {
            std::string s;
            ctx_.codec.decodeAppend(cell.data(), cell.size(), s);
            return Value::text(std::move(s));
        }
        case ColumnType::Memo: {
            // read() appends, so the reused buffer is emptied first.
            scratch_.clear();
            longValues_.read(cell, scratch_);
            std::string s;
            ctx_.codec.decodeAppend(scratch_.data(), scratch_.size(), s);
            return Value::text(std::move(s));
        }
        case ColumnType::OLE: {
            Bytes b;
            longValues_.read(cell, b);
            return Value::binary(std::move(b));
        }
        // Any other type comes back as its raw cell bytes, which RowEncoder can write back
        // unchanged.
        default: return Value::binary(Bytes(cell.data(), cell.data() + cell.size()));
    }
}

}  // namespace jet
