#pragma once
// What all sheets of one workbook share while they are filled: the spool of finished row blocks,
// the shared string table and the cell formats.
#include "xls/shared_strings.h"
#include "xls/spool_file.h"
#include "xls/style_table.h"

namespace xls {

struct WorkbookStorage {
    SpoolFile cellBlocks;
    SharedStringTable strings;
    StyleTable styles;
    bool saved = false;  // a saved workbook takes no more cells
};

}  // namespace xls
