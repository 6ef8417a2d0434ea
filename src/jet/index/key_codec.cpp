#include "jet/index/key_codec.h"

#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "jet/common/column_types.h"
#include "jet/index/japanese_sort.h"
#include "jet/index/text_key.h"

namespace jet::index {

namespace {

constexpr uint8_t kAscendingStart = 0x7F;
constexpr uint8_t kDescendingStart = 0x80;
constexpr uint8_t kAscendingNull = 0x00;
constexpr uint8_t kDescendingNull = 0xFF;
constexpr uint16_t kGeneralLcid = 1033;
constexpr uint16_t kJapaneseLcid = 1041;

Error mismatch(const KeyColumn& column, const Value& value) {
    return Error(err::TypeMismatch, "インデックス キーの型が列の型 (" + std::to_string(int(column.type)) +
                                        ") と一致しません (値の種類 " + std::to_string(int(value.kind())) + ")");
}

Error cannotEncode(const std::string& why) {
    return Error(err::NotSupported, "インデックス キーを作成できません: " + why);
}

void appendBigEndian(Bytes& key, uint64_t bits, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) key.push_back(uint8_t(bits >> (8 * i)));
}

void invertFrom(Bytes& key, size_t from) {
    for (size_t i = from; i < key.size(); ++i) key[i] = uint8_t(~key[i]);
}

std::optional<int64_t> integral(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Byte: return v.asByte();
    case ValueKind::Integer: return v.asInteger();
    case ValueKind::Long: return v.asLong();
    default: return std::nullopt;
    }
}

std::optional<double> floating(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Single: return v.asSingle();
    case ValueKind::Double: return v.asDouble();
    case ValueKind::DateTime: return v.asDateTime().days;
    default:
        if (auto i = integral(v)) return double(*i);
        return std::nullopt;
    }
}

// Two's complement with the sign bit flipped sorts signed numbers as unsigned bytes.
void appendSigned(Bytes& key, int64_t value, int bytes) {
    uint64_t bits = uint64_t(value) ^ (uint64_t(1) << (8 * bytes - 1));
    appendBigEndian(key, bits, bytes);
}

// IEEE numbers: positive ones get their sign bit flipped, negative ones are inverted whole.
void appendFloating(Bytes& key, uint64_t bits, int bytes) {
    const uint64_t sign = uint64_t(1) << (8 * bytes - 1);
    bits = (bits & sign) ? ~bits : (bits ^ sign);
    appendBigEndian(key, bits, bytes);
}

// Binary values (and GUIDs) go in 8-byte segments, each followed by a byte that is 9 when more
// segments follow and the count of used bytes in the last one.
void appendSegmented(Bytes& key, const uint8_t* data, size_t size, bool ascending) {
    size_t pos = 0;
    while (size - pos > 8) {
        size_t from = key.size();
        key.insert(key.end(), data + pos, data + pos + 8);
        if (!ascending) invertFrom(key, from);
        key.push_back(9);  // the continuation mark stays as it is even when descending
        pos += 8;
    }
    if (pos == size) return;
    size_t from = key.size();
    key.insert(key.end(), data + pos, data + size);
    key.resize(from + 8, 0);
    key.push_back(uint8_t(size - pos));
    if (!ascending) invertFrom(key, from);
}

// Decimal keys: a sign byte (0xFF positive, 0x00 negative) and the 16-byte magnitude at the
// column's scale; negative magnitudes are inverted so that larger ones sort first. (This is the
// order Jet 3 and 4 use, including its quirk for descending columns.)
Status appendDecimal(Bytes& key, const KeyColumn& column, const Value& value) {
    DecimalValue d;
    if (value.kind() == ValueKind::Decimal) {
        d = value.asDecimal();
    } else if (auto i = integral(value)) {
        d.negative = *i < 0;
        d.magnitude = d.negative ? uint64_t(-(*i)) : uint64_t(*i);
    } else {
        return mismatch(column, value);
    }
    unsigned __int128 magnitude = d.magnitude;
    for (unsigned s = d.scale; s < column.scale; ++s) {
        if (magnitude > (~(unsigned __int128)0) / 10) return cannotEncode("数値が大きすぎます");
        magnitude *= 10;
    }
    for (unsigned s = column.scale; s < d.scale; ++s) {
        if (magnitude % 10 != 0) return cannotEncode("小数点以下の桁数が列の桁数を超えています");
        magnitude /= 10;
    }
    const bool negative = d.negative && magnitude != 0;
    const size_t from = key.size();
    key.push_back(negative ? 0x80 : 0x00);
    for (int i = 15; i >= 0; --i) key.push_back(uint8_t(magnitude >> (8 * i)));
    if (negative == column.ascending) invertFrom(key, from);
    key[from] = negative ? 0x00 : 0xFF;
    return Status::ok();
}

Status appendValue(Bytes& key, const KeyColumn& column, const Value& value) {
    const size_t from = key.size();
    switch (column.type) {
    case ColumnType::Byte: {
        auto i = integral(value);
        if (!i || *i < 0 || *i > 255) return mismatch(column, value);
        key.push_back(uint8_t(*i));
        break;
    }
    case ColumnType::Integer:
    case ColumnType::Long: {
        auto i = integral(value);
        const int bytes = column.type == ColumnType::Integer ? 2 : 4;
        const int64_t limit = int64_t(1) << (8 * bytes - 1);
        if (!i || *i < -limit || *i >= limit) return mismatch(column, value);
        appendSigned(key, *i, bytes);
        break;
    }
    case ColumnType::Currency: {
        int64_t scaled;
        if (value.kind() == ValueKind::Currency) scaled = value.asCurrency().scaled;
        else if (auto i = integral(value)) scaled = *i * 10000;
        else return mismatch(column, value);
        appendSigned(key, scaled, 8);
        break;
    }
    case ColumnType::Single: {
        auto f = floating(value);
        if (!f) return mismatch(column, value);
        appendFloating(key, std::bit_cast<uint32_t>(float(*f)), 4);
        break;
    }
    case ColumnType::Double:
    case ColumnType::DateTime: {
        auto f = floating(value);
        if (!f) return mismatch(column, value);
        appendFloating(key, std::bit_cast<uint64_t>(*f), 8);
        break;
    }
    case ColumnType::Guid: {
        if (value.kind() != ValueKind::Guid) return mismatch(column, value);
        // Keys put a GUID's bytes in the order its text writes them.
        const auto ordered = guidWrittenOrder(value.asGuid());
        appendSegmented(key, ordered.data(), ordered.size(), column.ascending);
        return Status::ok();
    }
    case ColumnType::Binary: {
        if (value.kind() != ValueKind::Binary) return mismatch(column, value);
        const Bytes& b = value.asBinary();
        appendSegmented(key, b.data(), b.size(), column.ascending);
        return Status::ok();
    }
    case ColumnType::Numeric:
        return appendDecimal(key, column, value);
    case ColumnType::Text:
    case ColumnType::Memo:
        if (value.kind() != ValueKind::Text) return mismatch(column, value);
        if (column.sortOrder == TextSortOrder::Japanese)
            return appendJapaneseTextKey(key, value.asText(), column.ascending);
        return appendTextKey(key, value.asText(), column.sortOrder, column.ascending);
    default:
        return cannotEncode("列の型 " + std::to_string(int(column.type)) + " はインデックスにできません");
    }
    if (!column.ascending) invertFrom(key, from);
    return Status::ok();
}

}  // namespace

TextSortOrder textSortOrderFor(JetVersion version, uint16_t lcid, uint8_t sortVersion) {
    // Only Jet 4's Japanese keys are known from files Access wrote.
    if (lcid == kJapaneseLcid && version == JetVersion::Jet4 && sortVersion == 0) return TextSortOrder::Japanese;
    if (lcid != kGeneralLcid) return TextSortOrder::Unsupported;
    if (version == JetVersion::Jet3) return TextSortOrder::General97;
    if (sortVersion == 0) return TextSortOrder::GeneralLegacy;
    if (sortVersion == 1) return TextSortOrder::General2010;
    return TextSortOrder::Unsupported;
}

bool canEncodeColumn(const KeyColumn& column) {
    switch (column.type) {
    case ColumnType::Text:
    case ColumnType::Memo:
        if (column.sortOrder == TextSortOrder::Japanese) return column.ascending;
        return column.sortOrder != TextSortOrder::Unsupported;
    case ColumnType::OLE:
    case ColumnType::Unknown0D:
        return false;
    default:
        return true;
    }
}

Status appendKeyColumn(Bytes& key, const KeyColumn& column, const Value& value) {
    if (column.type == ColumnType::Boolean) {
        // Yes/No columns have no Null in the key: Null counts as No. True (-1) sorts first.
        bool truth = false;
        if (value.kind() == ValueKind::Boolean) truth = value.asBoolean();
        else if (auto i = integral(value)) truth = *i != 0;
        else if (!value.isNull()) return mismatch(column, value);
        key.push_back(column.ascending ? kAscendingStart : kDescendingStart);
        key.push_back(truth == column.ascending ? 0x00 : 0xFF);
        return Status::ok();
    }
    if (value.isNull()) {
        key.push_back(column.ascending ? kAscendingNull : kDescendingNull);
        return Status::ok();
    }
    if ((column.type == ColumnType::Text || column.type == ColumnType::Memo) &&
        column.sortOrder == TextSortOrder::Unsupported)
        return cannotEncode("並べ替え順序 " + std::to_string(column.lcid) + " は未対応です");
    const size_t from = key.size();
    key.push_back(column.ascending ? kAscendingStart : kDescendingStart);
    Status s = appendValue(key, column, value);
    if (!s) key.resize(from);
    return s;
}

Result<Bytes> encodeKey(std::span<const KeyColumn> columns, std::span<const Value> values) {
    if (columns.size() != values.size())
        return Error(err::Generic, "インデックス キーの列数と値の数が一致しません");
    Bytes key;
    for (size_t i = 0; i < columns.size(); ++i) {
        Status s = appendKeyColumn(key, columns[i], values[i]);
        if (!s) return s.error();
    }
    return key;
}

namespace {

class KeyReader {
public:
    explicit KeyReader(std::span<const uint8_t> key) : key_(key) {}
    bool has(size_t n) const { return key_.size() - pos_ >= n; }
    uint8_t byte() { return key_[pos_++]; }
    // Reads n bytes as a big-endian number, undoing a descending column's inversion.
    uint64_t bits(size_t n, bool ascending) {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = v << 8 | uint8_t(ascending ? key_[pos_ + i] : ~key_[pos_ + i]);
        pos_ += n;
        return v;
    }

private:
    std::span<const uint8_t> key_;
    size_t pos_ = 0;
};

int fixedWidth(ColumnType type) {
    switch (type) {
    case ColumnType::Byte: return 1;
    case ColumnType::Integer: return 2;
    case ColumnType::Long:
    case ColumnType::Single: return 4;
    case ColumnType::Currency:
    case ColumnType::Double:
    case ColumnType::DateTime: return 8;
    case ColumnType::Guid: return 18;
    case ColumnType::Numeric: return 17;
    default: return 0;
    }
}

Error truncatedKey() { return Error(err::Corrupt, "インデックス キーが途中で切れています"); }

Result<Value> decodeNumber(KeyReader& in, const KeyColumn& c) {
    const int width = fixedWidth(c.type);
    if (!in.has(size_t(width))) return truncatedKey();
    switch (c.type) {
    case ColumnType::Byte: return Value::byte(uint8_t(in.bits(1, c.ascending)));
    case ColumnType::Integer: return Value::integer(int16_t(in.bits(2, c.ascending) ^ 0x8000));
    case ColumnType::Long: return Value::longInt(int32_t(uint32_t(in.bits(4, c.ascending) ^ 0x80000000u)));
    case ColumnType::Currency: return Value::currency(int64_t(in.bits(8, c.ascending) ^ (uint64_t(1) << 63)));
    case ColumnType::Single: {
        uint32_t b = uint32_t(in.bits(4, c.ascending));
        b = (b & 0x80000000u) ? (b ^ 0x80000000u) : ~b;
        return Value::single(std::bit_cast<float>(b));
    }
    case ColumnType::Double:
    case ColumnType::DateTime: {
        uint64_t b = in.bits(8, c.ascending);
        const uint64_t sign = uint64_t(1) << 63;
        b = (b & sign) ? (b ^ sign) : ~b;
        double d = std::bit_cast<double>(b);
        return c.type == ColumnType::Double ? Value::dbl(d) : Value::dateTime(d);
    }
    case ColumnType::Guid: {
        uint64_t hi = in.bits(8, c.ascending);
        in.byte();
        uint64_t lo = in.bits(8, c.ascending);
        in.byte();
        std::array<uint8_t, 16> o;
        for (int i = 0; i < 8; ++i) o[i] = uint8_t(hi >> (56 - 8 * i)), o[8 + i] = uint8_t(lo >> (56 - 8 * i));
        return Value::guid(guidFromWrittenOrder(o));
    }
    case ColumnType::Numeric: {
        const bool negative = in.byte() == 0x00;
        const bool inverted = negative == c.ascending;
        DecimalValue d;
        d.negative = negative;
        d.scale = c.scale;
        d.magnitude = (unsigned __int128)in.bits(8, !inverted) << 64;
        d.magnitude |= in.bits(8, !inverted);
        return Value::decimal(d);
    }
    default: return Error(err::NotSupported, "この型のキーは復元できません");
    }
}

}  // namespace

Result<std::vector<Value>> decodeKey(std::span<const KeyColumn> columns, std::span<const uint8_t> key) {
    KeyReader in(key);
    std::vector<Value> out;
    for (const KeyColumn& c : columns) {
        if (!in.has(1)) return truncatedKey();
        const uint8_t flag = in.byte();
        if (c.type == ColumnType::Boolean) {
            if (!in.has(1)) return truncatedKey();
            out.push_back(Value::boolean((in.byte() == 0x00) == c.ascending));
            continue;
        }
        if (flag == (c.ascending ? kAscendingNull : kDescendingNull)) {
            out.push_back(Value::null());
            continue;
        }
        if (flag != (c.ascending ? kAscendingStart : kDescendingStart))
            return Error(err::Corrupt, "インデックス キーのフラグ バイトが不正です");
        auto v = decodeNumber(in, c);
        if (!v.isOk()) return v.error();
        out.push_back(std::move(*v));
    }
    return out;
}

}  // namespace jet::index
