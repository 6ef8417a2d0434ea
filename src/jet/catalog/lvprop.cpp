#include "jet/catalog/lvprop.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "jet/common/column_types.h"
#include "jet/storage/byte_view.h"

namespace jet {
namespace {

constexpr uint16_t kNamePoolChunk = 0x80;
constexpr size_t kChunkHeader = 6;     // uint32 length, uint16 kind
constexpr size_t kPropertyHeader = 8;  // uint16 length, uint8 ddl, uint8 type, uint16 name, uint16 size

Error damaged(const std::string& what) {
    return Error(err::Corrupt, "プロパティ情報が壊れています: " + what);
}

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool has(size_t offset, size_t length) const { return offset <= bytes_.size() && length <= bytes_.size() - offset; }
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }
    uint32_t u32(size_t at) const { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; }
    const uint8_t* at(size_t offset) const { return bytes_.data() + offset; }

private:
    std::span<const uint8_t> bytes_;
};

// A value whose size does not fit its type is kept as the bytes it is.
Value decodeValue(uint8_t type, const uint8_t* data, size_t size, const StoredTextDecoder& decodeText) {
    auto fixed = [&](size_t want) { return size == want; };
    const ColumnType columnType = static_cast<ColumnType>(type);
    const bool ownWidth = size == fixedWidthOf(columnType);
    const ByteView v(data, size);
    switch (columnType) {
        case ColumnType::Boolean:
            if (fixed(1) || fixed(2) || fixed(4))
                return Value::boolean(std::any_of(data, data + size, [](uint8_t b) { return b != 0; }));
            break;
        case ColumnType::Byte:
        case ColumnType::Integer:
        case ColumnType::Long:
            // Access writes whole-number properties wider than their type says (ColumnWidth is an
            // Integer stored in 4 bytes), so the stored size decides; Booleans likewise.
            if (fixed(1)) return Value::byte(data[0]);
            if (fixed(2)) return Value::integer(v.i16(0));
            if (fixed(4)) return Value::longInt(v.i32(0));
            break;
        case ColumnType::Currency: if (ownWidth) return Value::currency(v.i64(0)); break;
        case ColumnType::Single: if (ownWidth) return Value::single(v.f32(0)); break;
        case ColumnType::Double: if (ownWidth) return Value::dbl(v.f64(0)); break;
        case ColumnType::DateTime: if (ownWidth) return Value::dateTime(v.f64(0)); break;
        case ColumnType::Text:
        case ColumnType::Memo: return Value::text(decodeText(data, size));
        case ColumnType::Guid:
            if (ownWidth) {
                GuidValue g;
                std::memcpy(g.bytes.data(), data, g.bytes.size());
                return Value::guid(g);
            }
            break;
        default: break;
    }
    return Value::binary(Bytes(data, data + size));
}

struct Chunk {
    size_t start;
    size_t end;
    uint16_t kind;
};

Result<std::vector<std::string>> readNamePool(const Reader& r, const Chunk& c, const StoredTextDecoder& decodeText) {
    std::vector<std::string> names;
    size_t pos = c.start + kChunkHeader;
    while (pos < c.end) {
        if (!r.has(pos, 2) || pos + 2 > c.end) return damaged("名前の一覧");
        size_t length = r.u16(pos);
        pos += 2;
        if (pos + length > c.end) return damaged("名前の一覧");
        names.push_back(decodeText(r.at(pos), length));
        pos += length;
    }
    return names;
}

Result<PropertyBlock> readBlock(const Reader& r, const Chunk& c, const std::vector<std::string>& names,
                                const StoredTextDecoder& decodeText) {
    size_t pos = c.start + kChunkHeader;
    if (pos + 6 > c.end) return damaged("ブロックの名前");
    size_t nameBlock = r.u32(pos);
    size_t nameLength = r.u16(pos + 4);
    if (nameBlock < 6 || nameLength > nameBlock - 6 || nameBlock > c.end - pos) return damaged("ブロックの名前");
    PropertyBlock block;
    block.isObject = c.kind == 0x00;
    block.kind = c.kind;
    block.name = decodeText(r.at(pos + 6), nameLength);
    pos += nameBlock;

    while (pos < c.end) {
        if (pos + kPropertyHeader > c.end) return damaged("プロパティ " + block.name);
        size_t length = r.u16(pos);
        uint8_t ddl = *r.at(pos + 2);
        uint8_t type = *r.at(pos + 3);
        size_t nameIndex = r.u16(pos + 4);
        size_t dataSize = r.u16(pos + 6);
        if (length < kPropertyHeader || pos + length > c.end || dataSize > length - kPropertyHeader)
            return damaged("プロパティ " + block.name);
        if (nameIndex >= names.size()) return damaged("プロパティ名の番号 " + std::to_string(nameIndex));
        Property p;
        p.name = names[nameIndex];
        p.type = static_cast<ColumnType>(type);
        p.ddl = ddl != 0;
        p.value = decodeValue(type, r.at(pos + kPropertyHeader), dataSize, decodeText);
        block.properties.push_back(std::move(p));
        pos += length;
    }
    return block;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

Result<PropertyMap> parseLvProp(std::span<const uint8_t> blob, const StoredTextDecoder& decodeText) {
    PropertyMap map;
    if (blob.empty()) return map;
    Reader r(blob);
    bool knownMark = blob.size() >= 4 && (std::memcmp(blob.data(), "KKD\0", 4) == 0 || std::memcmp(blob.data(), "MR2\0", 4) == 0);
    if (!knownMark) return damaged("先頭の印がありません");

    std::vector<std::string> names;
    size_t pos = 4;
    while (pos < blob.size()) {
        if (!r.has(pos, kChunkHeader)) return damaged("ブロックの長さ");
        size_t length = r.u32(pos);
        if (length < kChunkHeader || !r.has(pos, length)) return damaged("ブロックの長さ");
        Chunk chunk{pos, pos + length, r.u16(pos + 4)};
        if (chunk.kind == kNamePoolChunk) {
            auto pool = readNamePool(r, chunk, decodeText);
            if (!pool.isOk()) return pool.error();
            names = std::move(*pool);
            map.namePool = names;
        } else if (chunk.kind <= 0x02) {
            auto block = readBlock(r, chunk, names, decodeText);
            if (!block.isOk()) return block.error();
            map.blocks.push_back(std::move(*block));
        }
        // Other kinds are skipped whole: their length is all we need to step over them.
        pos = chunk.end;
    }
    return map;
}

const Property* PropertyBlock::find(std::string_view propertyName) const {
    for (const auto& p : properties)
        if (equalsIgnoringAsciiCase(p.name, propertyName)) return &p;
    return nullptr;
}

const PropertyBlock* PropertyMap::object() const {
    for (const auto& b : blocks)
        if (b.isObject) return &b;
    return nullptr;
}

const PropertyBlock* PropertyMap::part(std::string_view partName) const {
    for (const auto& b : blocks)
        if (!b.isObject && equalsIgnoringAsciiCase(b.name, partName)) return &b;
    return nullptr;
}

}  // namespace jet
