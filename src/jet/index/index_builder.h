#pragma once
// Builds one physical index over the rows a table already has, as Access does when an index is
// added to a table with data: every row's key is made, the keys are sorted, and the tree is written
// bottom up, leaves left to right and packed full, with the levels above them.
//
//   auto built = jet::buildIndex(db.context(), db.allocator(), table, real, "IX_City");
//   if (!built) return built.error();        // a duplicate (3022), a Null in a primary key (3058), ...
//   real.firstPage = built->rootPage;
//
// It runs inside the statement's write transaction; a refusal may leave pages taken, which the
// statement's rollback returns.
#include <cstdint>
#include <string>

#include "jet/common/error.h"
#include "jet/pages/page_allocator.h"
#include "jet/storage/file_context.h"
#include "jet/tabledef/table_def.h"

namespace jet {

struct BuiltIndex {
    uint32_t rootPage = 0;
    uint64_t entryCount = 0;
    uint64_t distinctKeys = 0;  // Access keeps it beside the index in the table definition
};

// `index`: its columns (columnIndex set, ascending or not), flags and usage map pointer; its
// firstPage is not used. Unique and Null rules are those of `index.flags`, and a primary key's when
// a logical index of `table` makes it one. `name` names the index in messages. Every page comes
// from `pages` and is listed in the index's usage map. An empty table gives one empty leaf root.
Result<BuiltIndex> buildIndex(const FileContext& file, PageAllocator& pages, const TableDef& table,
                              const RealIndex& index, const std::string& name);

}  // namespace jet
