// Writes the property blob that parseLvProp (lvprop.cpp) reads; the layout is described there.
#include <algorithm>
#include <cstring>

#include "jet/catalog/lvprop.h"
#include "jet/common/column_types.h"

namespace jet {
namespace {

// Chunk kind of the name pool. It is written first so that every property entry after it can refer
// to its name by a 16-bit index into the pool.
constexpr uint16_t kNamePoolChunk = 0x80;

// Appends little-endian integers to a growing byte buffer. A chunk's length is written as a 0
// placeholder and later overwritten with patch32 once the chunk's body is known.
class BlobWriter {
public:
    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void bytes(const void* data, size_t n) {
        auto p = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), p, p + n);
    }
    size_t size() const { return out_.size(); }
    // Overwrites four bytes that were already written, lowest byte first; `at + 4` must not exceed
    // size().
    void patch32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    Bytes take() { return std::move(out_); }

private:
    Bytes out_;
};

// Copies the in-memory bytes of `v`, so the width is sizeof(T) and the byte order is the host's.
template <typename T>
Bytes raw(T v) {
    Bytes b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

// The stored bytes of one value; its Value kind decides the width.
Bytes valueBytes(const Value& v, const StoredTextEncoder& encodeText) {
    // The Value kind decides the width, not the property's declared type. For example, a Long
    // value takes 4 bytes even under an Integer type, and a Currency is its scaled 64-bit integer.
    // Null gives no bytes. Decimal leaves the switch and reaches the raise below.
    switch (v.kind()) {
        case ValueKind::Null: return {};
        case ValueKind::Boolean: return {static_cast<uint8_t>(v.asBoolean() ? 0x01 : 0x00)};
        case ValueKind::Byte: return {v.asByte()};
        case ValueKind::Integer: return raw<int16_t>(v.asInteger());
        case ValueKind::Long: return raw<int32_t>(v.asLong());
        case ValueKind::Currency: return raw<int64_t>(v.asCurrency().scaled);
        case ValueKind::Single: return raw<float>(v.asSingle());
        case ValueKind::Double: return raw<double>(v.asDouble());
        case ValueKind::DateTime: return raw<double>(v.asDateTime().days);
        case ValueKind::Text: {
            std::string s = encodeText(v.asText());
            return Bytes(s.begin(), s.end());
        }
        case ValueKind::Guid: {
            const auto& g = v.asGuid().bytes;
            return Bytes(g.begin(), g.end());
        }
        case ValueKind::Binary: return v.asBinary();
        case ValueKind::Decimal: break;
    }
    raise(Error(err::NotSupported, "プロパティに Decimal の値は保存できません"));
}

// Lengths and name indexes are written as uint16, so anything over 0xFFFF is refused; a 70000-byte
// encoded text raises here rather than being cut short.
void checkFits(size_t n, const std::string& what) {
    if (n > 0xFFFF) raise(Error(err::NotSupported, "プロパティが長すぎます: " + what));
}

Bytes encode(const PropertyMap& map, JetVersion version, const StoredTextEncoder& encodeText) {
    // A map with no blocks and no pooled names gives no mark and no chunks at all.
    if (map.blocks.empty() && map.namePool.empty()) return {};
    // Starts from the stored pool so that existing indexes stay put; new names are appended in
    // order of first use. Lookup compares exact bytes and returns the first match.
    std::vector<std::string> names = map.namePool;
    auto nameIndex = [&](const std::string& name) -> uint16_t {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<uint16_t>(i);
        names.push_back(name);
        checkFits(names.size(), name);
        return static_cast<uint16_t>(names.size() - 1);
    };
    // Index the names before writing the pool, which comes first.
    for (const auto& block : map.blocks)
        for (const auto& p : block.properties) nameIndex(p.name);

    BlobWriter w;
    // Writes four bytes of the five-byte literal: the three letters and the NUL.
    w.bytes(version == JetVersion::Jet3 ? "KKD\0" : "MR2\0", 4);

    // The pool chunk's length counts its own 4-byte length and 2-byte kind. A pool holding one
    // name stored as 1 byte gives 4 + 2 + 2 + 1 = 9.
    size_t chunkStart = w.size();
    w.u32(0);
    w.u16(kNamePoolChunk);
    for (const auto& name : names) {
        std::string stored = encodeText(name);
        checkFits(stored.size(), name);
        w.u16(static_cast<uint16_t>(stored.size()));
        w.bytes(stored.data(), stored.size());
    }
    w.patch32(chunkStart, static_cast<uint32_t>(w.size() - chunkStart));

    for (const auto& block : map.blocks) {
        chunkStart = w.size();
        w.u32(0);
        // A non-object block recorded with kind 0x00 is written as 0x01, so that only the object
        // block carries 0x00.
        w.u16(block.isObject ? 0x00 : (block.kind == 0x00 ? 0x01 : block.kind));
        std::string blockName = encodeText(block.name);
        checkFits(blockName.size(), block.name);
        // Length of the block's name header: this 4-byte field, the 2-byte name length and the
        // name itself. The name "ID" stored in 2 bytes gives 8.
        w.u32(static_cast<uint32_t>(6 + blockName.size()));
        w.u16(static_cast<uint16_t>(blockName.size()));
        w.bytes(blockName.data(), blockName.size());
        for (const auto& p : block.properties) {
            Bytes data = valueBytes(p.value, encodeText);
            // Entry layout: u16 entry length, u8 ddl, u8 type, u16 name index, u16 data length,
            // then the data; the fixed part is 8 bytes. A 4-byte Long value makes a 12-byte entry.
            checkFits(8 + data.size(), p.name);
            w.u16(static_cast<uint16_t>(8 + data.size()));
            w.u8(p.ddl ? 1 : 0);
            w.u8(static_cast<uint8_t>(p.type));
            // Every name was indexed before the pool was written, so this lookup only finds names
            // and never appends one that the pool lacks.
            w.u16(nameIndex(p.name));
            w.u16(static_cast<uint16_t>(data.size()));
            w.bytes(data.data(), data.size());
        }
        w.patch32(chunkStart, static_cast<uint32_t>(w.size() - chunkStart));
    }
    return w.take();
}

}  // namespace

// Runs encode inside guarded; the refusals raised by valueBytes and checkFits happen within that
// call.
Result<Bytes> encodeProperties(const PropertyMap& map, JetVersion version, const StoredTextEncoder& encodeText) {
    return guarded([&] { return encode(map, version, encodeText); });
}

}  // namespace jet
