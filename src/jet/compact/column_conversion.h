#pragma once
// A column of one file as a table of another file stores it. Within one format the column keeps
// every attribute; between Jet 3 and Jet 4 the text widths, code page and sort order follow the
// target, and what the target cannot hold is refused by name rather than changed.
#include <string>

#include "jet/storage/header.h"
#include "jet/tabledef/table_def.h"

namespace jet {

// `source` as a column of a `to` file; its number and place in the row are left for
// layOutColumns(). Raises a jet::Error naming `table` and the column when `to` lacks its type.
ColumnDef convertedColumn(const ColumnDef& source, const DatabaseFormat& from, const DatabaseFormat& to,
                          const std::string& table);

}  // namespace jet
