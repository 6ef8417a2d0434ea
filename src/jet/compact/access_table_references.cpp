/*
 * Rewrites the object ids stored in Access's navigation-pane and complex-column tables in the copy
 * so that they name the copy's objects. pointAccessTablesAtCopies runs one definition step over a
 * fixed list of table and column pairs. For each pair, pointAt collects the rows whose id the map
 * changes or leaves out, then deletes them and inserts only the changed ones back. Nothing runs
 * when the map neither changes nor leaves out any id.
 */
#include "jet/compact/access_table_references.h"

#include <vector>

#include "jet/catalog/catalog_columns.h"
#include "jet/catalog/database.h"
#include "jet/compact/catalog_rows_copy.h"
#include "jet/compact/copy_step.h"
#include "jet/schema/definition_statement.h"
#include "jet/write/table_writer.h"

namespace jet {

namespace {

// One table and column pair that holds an object id; pointAt skips the pair when either the table
// or the column is absent in the copy.
struct IdColumn {
    const char* table;
    const char* column;
};

constexpr IdColumn kObjectIdColumns[] = {
    {"MSysNavPaneObjectIDs", "Id"},
    {"MSysNavPaneGroupToObjects", "ObjectID"},
    {"MSysNavPaneGroups", "ObjectID"},
    {"MSysComplexColumns", "ConceptualTableID"},
    {"MSysComplexColumns", "FlatTableID"},
};

// Reads the whole table before writing anything, so the cursor never walks over rows that are
// being deleted or inserted.
void pointAt(Database& db, const IdColumn& where, const ObjectIdMap& ids) {
    if (!db.catalog().find(where.table, object_type::Table)) return;
    auto writer = TableWriter::open(db, where.table);
    if (!writer.isOk()) raise(writer.error());
    const TableDef& table = (*writer)->table();
    const int column = table.findColumn(where.column);
    if (column < 0) return;
    struct Moved {
        RowLocation location;
        std::vector<Value> row;
    };
    std::vector<Moved> moved;
    std::vector<RowLocation> gone;
    TableCursor cursor = db.openCursor(table);
    while (cursor.next()) {
        const Value& v = cursor.values()[size_t(column)];
        // Only Long cells hold ids, so Null cells and cells of any other kind are left untouched.
        if (v.kind() != ValueKind::Long) continue;
        if (ids.isLeftOut(v.asLong())) {
            // The pane's entry for a table the copy left out would name whatever gets its id.
            gone.push_back(cursor.location());
            continue;
        }
        // An id the map keeps, or does not know, maps to itself, so that row stays where it is.
        if (ids(v.asLong()) == v.asLong()) continue;
        moved.push_back({cursor.location(), cursor.values()});
        moved.back().row[size_t(column)] = Value::longInt(ids(v.asLong()));
    }
    raiseIfFailed(cursor.status());
    // All out before any comes back: an id may be unique, and one row's new id another's old one.
    for (RowLocation at : gone) raiseIfFailed((*writer)->deleteRow(at));
    for (const auto& m : moved) raiseIfFailed((*writer)->deleteRow(m.location));
    // Each moved row goes back as a fresh insert that differs only in its id cell; for example, a
    // row holding 1000 that the map sends to 2048 comes back holding 2048.
    for (auto& m : moved) raiseIfFailed((*writer)->insertRow(m.row).status());
}

}  // namespace

void pointAccessTablesAtCopies(Database& target, const ObjectIdMap& ids) {
    if (!ids.changesAny() && !ids.leavesOutAny()) return;
    runStep("ナビゲーション ウィンドウの参照の更新", [&] {
        return runDefinition(target, [&]() -> Status {
            return guarded([&] {
                for (const auto& where : kObjectIdColumns) pointAt(target, where, ids);
                return true;
            }).status();
        });
    });
}

}  // namespace jet
