#pragma once
// The key columns of a table's physical index, and the key a row should have in it.
#include <string>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/index/key_codec.h"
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

}  // namespace jet::index
