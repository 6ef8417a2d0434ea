#pragma once
// One local table copied into a fresh database in three steps, so that rows go in before any
// index exists and every index is then built in one pass by the bulk builder, and so that foreign
// keys can name the pages of tables copied after them:
//   1. the definition (columns only) and its catalog row with the table's properties;
//   2. the rows, long values included (bulk_table_loader.h);
//   3. the indexes (primary, unique, plain and the relationships' foreign keys) and the
//      autonumber counter.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "jet/catalog/catalog.h"
#include "jet/tabledef/table_def.h"

namespace jet {

class Database;

// Where each source table went, and the numbers its logical indexes had, so foreign keys can be
// pointed at the copies.
struct CopiedTables {
    std::map<uint32_t, uint32_t> targetPage;                // source TDEF page -> target TDEF page
    std::map<uint32_t, std::vector<int32_t>> logicalNumbers;  // source TDEF page -> its logical numbers, sorted
};

// Step 1; returns the copy's TDEF page. Raises a jet::Error.
uint32_t copyTableDefinition(Database& source, Database& target, const CatalogEntry& entry, const TableDef& table);
// Step 3. Raises a jet::Error.
void copyTableIndexes(Database& target, const TableDef& table, const CopiedTables& copied);

}  // namespace jet
