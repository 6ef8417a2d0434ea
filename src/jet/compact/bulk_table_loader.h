#pragma once
// Fills a table of a compaction's fresh copy with the rows of the original, in the order the
// original stores them: each row is encoded once and appended to the page being filled, a full
// page is followed by the next new one, long values go onto the table's long-value pages, and the
// usage maps and counters are set as the pages fill. Nothing else is in the copy's table yet (its
// indexes are built afterwards, each in one pass), and the copy is a private new file
// (Pager::markPrivateNewFile), so the rows go in a few large commits with no journal and no flush.
#include <cstdint>
#include <functional>

#include "jet/tabledef/table_def.h"

namespace jet {

class Database;

// Called after each commit with the number of rows it added.
using RowsCopied = std::function<void(uint64_t)>;

// Copies every row of `table` (a table of `source`) into the table of the same name in `target`,
// which has no rows yet. Raises a jet::Error; stops on a cancellation request.
void loadTableRows(Database& source, Database& target, const TableDef& table, const RowsCopied& rowsCopied);

}  // namespace jet
