#pragma once
// The key columns of a table's physical index, and the key a row should have in it.
#include <string>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/index/index_page.h"
#include "jet/index/key_codec.h"
#include "jet/rows/table_cursor.h"
#include "jet/tabledef/table_def.h"

namespace jet::index {

struct IndexKeyLayout {
    std::vector<KeyColumn> columns;
    std::vector<int> positions;  // of each key column in TableDef::columns (and in a row's values)

    // Whether every column can be encoded (no unsupported sort order).
    bool encodable() const;
};

// Fails when the index names a column the table does not have.
Result<IndexKeyLayout> keyLayoutFor(const TableDef& table, const RealIndex& index, JetVersion version);

// The names of the logical indexes that share a physical index, for messages ("#n" when none).
std::string indexNamesOf(const TableDef& table, const RealIndex& index);

// The key of a row whose values are in TableDef::columns order.
Result<Bytes> keyForRow(const IndexKeyLayout& layout, const std::vector<Value>& row);

// Why a layout is not encodable, naming the first column at fault, for the refusal.
std::string unencodableReason(const TableDef& table, const IndexKeyLayout& layout);

// The rules one physical index enforces. The primary key's rules hold whatever its flags say; other
// flags only count when the byte plausibly holds flags (Jet sets the bits 0x01, 0x02, 0x08 and 0x80).
struct IndexRules {
    bool unique = false;
    bool ignoresNulls = false;
    bool refusesNull = false;  // primary key or required index
};
IndexRules indexRulesOf(const TableDef& table, const RealIndex& index);

// What one row contributes to one index: nothing (all key columns Null in an index that ignores
// Nulls), or this entry.
struct RowIndexEntry {
    bool present = false;
    bool anyNull = false;
    IndexEntry entry;
};
// `indexName` prefixes a key that cannot be encoded (err::NotSupported), as row writes report it.
Result<RowIndexEntry> rowIndexEntry(const IndexKeyLayout& layout, bool ignoresNulls, const std::string& indexName,
                                    const std::vector<Value>& row, RowLocation loc);

}  // namespace jet::index
