#pragma once
// The property blob Jet keeps in MSysObjects.LvProp: the properties Access and DAO set on an object
// and on each of its columns (Description, Caption, DefaultValue, ValidationRule, Required,
// Format, ...). Layout: a 4-byte mark ("KKD\0" in Jet 3 files, "MR2\0" in Jet 4 files), then
// chunks of [uint32 length][uint16 kind]: kind 0x80 holds the pool of property names, kinds 0x00
// (the object itself), 0x01 and 0x02 (a named part: a column, an index) hold the properties.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/storage/format.h"

namespace jet {

// Turns text as the file stores it (UCS-2 in Jet 4, code page bytes in Jet 3) into UTF-8.
using StoredTextDecoder = std::function<std::string(const uint8_t* bytes, size_t length)>;

struct Property {
    std::string name;
    ColumnType type = ColumnType::Text;  // the Jet type the value is stored as
    bool ddl = false;                    // set through DDL, not only by the Access UI
    Value value;
};

struct PropertyBlock {
    bool isObject = false;  // the object's own properties (chunk kind 0x00)
    uint16_t kind = 0x00;   // the chunk kind it was stored under (0x00, 0x01 or 0x02)
    std::string name;       // the column (or other part) name; empty for the object
    std::vector<Property> properties;

    // Case-insensitive (ASCII); nullptr when absent.
    const Property* find(std::string_view propertyName) const;
};

struct PropertyMap {
    std::vector<PropertyBlock> blocks;  // in stored order
    // The blob's pool of property names as stored, names no block uses included; writing starts
    // from it so that a blob read and written again keeps its bytes.
    std::vector<std::string> namePool;

    // The object's own properties; nullptr when the blob has none.
    const PropertyBlock* object() const;
    // The block of one column (case-insensitive); nullptr when the column has no properties.
    const PropertyBlock* part(std::string_view partName) const;
};

// Parses a whole blob. An empty blob is an empty map; a damaged one is an error, never a guess.
Result<PropertyMap> parseLvProp(std::span<const uint8_t> blob, const StoredTextDecoder& decodeText);

// Turns UTF-8 into text as the file stores it (see TextCodec::encode).
using StoredTextEncoder = std::function<std::string(std::string_view utf8)>;

// The blob for `map` in the layout of the given version ("KKD" for Jet 3, "MR2" for Jet 4): the
// name pool (namePool, then the names it lacks in order of use), then one chunk per block. Each
// value is stored in the width of its Value (an Integer property given a Long value takes four
// bytes, as Access writes ColumnWidth), Booleans in one byte, binary values as their bytes whatever
// their type. A map without blocks or names gives an empty blob. Values no blob can hold (Decimal,
// texts over 64 KB) are refused.
Result<Bytes> encodeProperties(const PropertyMap& map, JetVersion version, const StoredTextEncoder& encodeText);

// A value as text the way mdb-prop prints it: booleans "yes"/"no", numbers in decimal, text as is,
// 16 bytes of binary as a GUID in braces, other binary as "(binary data of length N)".
std::string propertyValueText(const Property& property);

}  // namespace jet
