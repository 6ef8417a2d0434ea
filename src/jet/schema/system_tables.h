#pragma once
// The system tables a new database starts with, defined as Access defines them in a file it
// creates, and the catalog rows and permissions such a file holds before anything is added: the
// Tables, Databases and Relationships containers, the database object MSysDb and the four system
// tables themselves.
#include <cstdint>
#include <vector>

#include "jet/common/value.h"
#include "jet/storage/header.h"
#include "jet/tabledef/table_def.h"

namespace jet {

// In the order their definitions follow page 1: MSysObjects (on page 2, where every reader
// looks for the catalog), MSysACEs, MSysQueries, MSysRelationships. Columns are numbered and
// laid out and the indexes defined; the pages (definition, usage maps, index trees) are the
// caller's to give.
std::vector<TableDef> systemTableDefinitions(const DatabaseFormat& format);

// The rows of MSysObjects and MSysACEs of a new file, one value per column of the definitions
// given (as systemTableDefinitions made them, their TDEF pages set). `now` is the creation time.
struct NewCatalogRows {
    std::vector<std::vector<Value>> objects;
    std::vector<std::vector<Value>> aces;
};
NewCatalogRows newCatalogRows(const std::vector<TableDef>& systemTables, JetVersion version, double now);

}  // namespace jet
