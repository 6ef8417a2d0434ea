#pragma once
// Gives a new real index of a table with rows its entries: the table's rows are read once and
// each key goes into the (empty) tree the definition names. A duplicate in a unique index or a
// Null where the index refuses one stops it with the row writer's error; the statement's
// transaction then takes everything back.
#include "jet/tabledef/table_def.h"

namespace jet {

class Database;

// `t` must already list the real index (its root page and usage map set). Raises a jet::Error.
void populateIndex(Database& db, const TableDef& t, int realIndexNumber);

}  // namespace jet
