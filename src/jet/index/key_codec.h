#pragma once
// Index keys as Jet stores them: per column a flag byte (0x7F ascending, 0x80 descending, 0x00 /
// 0xFF for Null) and an order-preserving encoding of the value; descending columns invert their
// bytes; the columns of a multi-column key follow one another.
#include <cstdint>
#include <span>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/index/page_source.h"

namespace jet::index {

enum class TextSortOrder : uint8_t {
    General97,      // Jet 3 "General"
    GeneralLegacy,  // Jet 4 "General" of Access 2000-2007 (1033, version 0)
    General2010,    // Access 2010's "General" (1033, version 1)
    Japanese,       // Jet 4 "Japanese" (1041): ascending keys of the characters known to it
    Unsupported,    // any other sort order: keys can be walked, not made
};

// The sort order a text column's definition names: its locale id and (Jet 4) sort-order version.
TextSortOrder textSortOrderFor(JetVersion version, uint16_t lcid, uint8_t sortVersion);

struct KeyColumn {
    ColumnType type = ColumnType::Long;
    bool ascending = true;
    TextSortOrder sortOrder = TextSortOrder::GeneralLegacy;  // Text and Memo only
    uint16_t lcid = 1033;                                    // for messages about the sort order
    uint8_t scale = 0;                                       // Numeric only
};

// Appends one column's key bytes. Fails with err::NotSupported when the value cannot be encoded
// exactly (an unsupported sort order or character): a wrong key would corrupt the index, so the
// caller must refuse the write instead.
Status appendKeyColumn(Bytes& key, const KeyColumn& column, const Value& value);

Result<Bytes> encodeKey(std::span<const KeyColumn> columns, std::span<const Value> values);

// Reads a key back into values. Fixed-width types decode exactly; text and binary keys are
// one-way, so decoding stops with err::NotSupported at the first such column.
Result<std::vector<Value>> decodeKey(std::span<const KeyColumn> columns, std::span<const uint8_t> key);

// True when appendKeyColumn can encode this column type / sort order at all (a Japanese column
// only ascending, and then still only values made of characters whose keys are known).
bool canEncodeColumn(const KeyColumn& column);

}  // namespace jet::index
