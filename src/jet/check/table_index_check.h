#pragma once
// Checks every physical index of a table against the table's rows: the tree's structure, one
// entry per live row, and (where the key can be encoded) the entry's key bytes.
#include <string>
#include <vector>

#include "jet/common/error.h"
#include "jet/tabledef/table_def.h"
#include "jet/catalog/database.h"

namespace jet::index {

struct IndexCheckResult {
    std::string name;           // the logical index names sharing this tree, joined by ", "
    uint32_t rootPage = 0;
    uint64_t entries = 0;
    uint64_t keysCompared = 0;  // 0 when the sort order cannot be encoded
    bool keysEncodable = true;
    std::vector<uint32_t> pages;  // index pages of the tree
    std::vector<std::string> problems;
};

struct TableCheckResult {
    uint64_t rows = 0;
    std::vector<IndexCheckResult> indexes;  // one per physical index
};

// Reads the table's rows once (every column when `readAllColumns`, so that every long value is
// read too; else only the indexed ones) and checks every physical index against them. Fails only
// when the rows cannot be read at all.
Result<TableCheckResult> checkTable(Database& db, const TableDef& table, bool readAllColumns = false);

}  // namespace jet::index
