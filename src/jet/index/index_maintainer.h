#pragma once
// Keeps every physical index of one table true while its rows change: the row store calls it for
// each row it adds, removes or rewrites, inside the statement's write transaction.
//
//   auto indexes = jet::IndexMaintainer::forTable(db.context(), db.allocator(), table);   // refuses a table it cannot keep
//   if (!indexes) return indexes.error();
//   if (Status s = (*indexes)->addRow(values, location); !s) return s;   // e.g. a duplicate key
//
// Every check (key encoding, Null in a primary key, duplicate keys) happens for all indexes
// before the first index is changed, so a refused row leaves every index as it was.
#include <memory>
#include <string>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/index/index_keys.h"
#include "jet/storage/file_context.h"
#include "jet/tabledef/table_def.h"
#include "jet/rows/table_cursor.h"
#include "jet/index/index_tree_update.h"

namespace jet {

class PageAllocator;

class IndexMaintainer {
public:
    // Refuses (err::NotSupported, naming the index and the reason) when any index of the table
    // cannot be kept exactly, such as a text column in a sort order whose keys cannot be made.
    static Result<std::unique_ptr<IndexMaintainer>> forTable(const FileContext& file, PageAllocator& pages,
                                                             const TableDef& table);

    // `row`: one value per TableDef::columns entry. A duplicate key in a unique index is refused
    // with Jet's error 3022, a Null in a primary key with 3058, a text the sort order cannot
    // encode with err::NotSupported.
    Status addRow(const std::vector<Value>& row, RowLocation loc);
    Status removeRow(const std::vector<Value>& row, RowLocation loc);
    // An update; indexes whose key and location did not change are left alone.
    Status replaceRow(const std::vector<Value>& oldRow, RowLocation oldLoc, const std::vector<Value>& newRow,
                      RowLocation newLoc);
    // Empties every index of the table (all rows deleted).
    Status removeAll();

private:
    struct Maintained {
        std::string name;  // the logical index names, for messages
        index::IndexKeyLayout layout;
        bool unique = false;
        bool ignoresNulls = false;
        bool refusesNull = false;  // primary key or required index
        IndexTree tree;
    };
    using RowEntry = index::RowIndexEntry;

    IndexMaintainer() = default;
    Result<RowEntry> entryFor(const Maintained& index, const std::vector<Value>& row, RowLocation loc) const;
    Status checkNewEntry(Maintained& index, const RowEntry& entry);

    std::vector<Maintained> indexes_;
};

}  // namespace jet
