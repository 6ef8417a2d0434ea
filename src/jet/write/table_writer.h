#pragma once
// The physical row store of one table: places, rewrites and deletes rows on the table's data pages
// and keeps the table's bookkeeping true (TDEF row count and autonumber counter, usage maps of
// owned and free pages, long values, overflow rows, free space), and every index of the table
// through IndexMaintainer. Call it inside runAtomically(): a failure in the middle leaves pages
// half-changed until the transaction is rolled back.
//
//   auto w = jet::TableWriter::open(db, "Orders");
//   std::vector<jet::Value> row(w->table().columns.size());
//   row[1] = jet::Value::text("…");
//   auto loc = (*w)->insertRow(row);   // row[0] now holds the new autonumber
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/tabledef/table_def.h"
#include "jet/rows/table_cursor.h"

namespace jet {

class Database;
class RowStore;

class TableWriter {
public:
    // Fails when the table's indexes cannot be maintained or the table cannot be written.
    static Result<std::unique_ptr<TableWriter>> open(Database& db, std::string_view tableName);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    const TableDef& table() const;

    // values: one per TableDef::columns entry, already of the column's type. A Null in an
    // autonumber column (AutoLong or AutoGuid) gets the next value, returned in `values`.
    Result<RowLocation> insertRow(std::vector<Value>& values);
    // When the new values no longer fit the row's page the row moves; its old location stays
    // valid through the overflow pointer left behind, and that old location is returned.
    Result<RowLocation> updateRow(RowLocation loc, const std::vector<Value>& newValues);
    Status deleteRow(RowLocation loc);
    // Deletes every row; returns how many there were.
    Result<uint64_t> deleteAllRows();
    // For a table about to be dropped: gives back every page its rows, long values and index
    // trees use, its own pages in one run rather than row by row. Nothing of the table may be
    // used afterwards but its definition and usage maps, which the caller removes.
    Status releaseAllPages();

private:
    explicit TableWriter(std::unique_ptr<RowStore> store);
    std::unique_ptr<RowStore> store_;
};

}  // namespace jet
