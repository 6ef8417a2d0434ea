/*
 * Rebuilds the copy's MSysObjects to match the original, then copies MSysACEs under the new ids.
 * CatalogRowsCopy visits the original's rows parents first. It matches each row against an
 * unclaimed row of the copy by parent, type and name, or else places it under a kept or fresh id.
 * It then deletes all of the copy's catalog rows, reinserts the placed rows in the original's
 * order followed by the unmatched rows of the copy, and reloads the catalog. The returned
 * ObjectIdMap feeds copyPermissions and the navigation-pane step, so both must run after it.
 */
#include "jet/compact/catalog_rows_copy.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "jet/catalog/catalog_columns.h"
#include "jet/catalog/database.h"
#include "jet/catalog/stored_query_table_rows.h"
#include "jet/common/name_compare.h"
#include "jet/compact/carried_tables.h"
#include "jet/compact/catalog_copy.h"
#include "jet/compact/copy_step.h"
#include "jet/schema/catalog_writer.h"
#include "jet/schema/definition_statement.h"
#include "jet/write/table_writer.h"

namespace jet {

namespace {

constexpr const char* kAcesTable = "MSysACEs";

// A row of the copy's catalog together with its location. claimed marks it as matched to a row of
// the original, so find never matches it twice and run does not reinsert it on its own.
struct TargetRow {
    RowLocation location;
    std::vector<Value> values;
    bool claimed = false;
};

std::unique_ptr<TableWriter> openWriter(Database& db, const char* table) {
    auto w = TableWriter::open(db, table);
    if (!w.isOk()) raise(w.error());
    return std::move(*w);
}

// Reads every row up front, so the deletes and inserts that follow do not disturb the cursor.
std::vector<TargetRow> rowsOf(Database& db, const TableDef& table) {
    std::vector<TargetRow> rows;
    TableCursor cursor = db.openCursor(table);
    while (cursor.next()) rows.push_back({cursor.location(), cursor.values()});
    raiseIfFailed(cursor.status());
    return rows;
}

// A Null or missing cell reads as 0, so a row without a parent looks like a child of id 0.
int32_t idOf(const std::vector<Value>& row, int column) { return int32_t(cellInteger(row, column).value_or(0)); }

// The original's rows in an order that puts every row after the row of its parent, so that a
// parent's id in the copy is known before its children are placed.
std::vector<size_t> parentsFirst(const SystemTableRows& rows, int idColumn, int parentColumn) {
    // emplace keeps the first row for a duplicated id, so a later duplicate is never taken as
    // anyone's parent.
    std::map<int32_t, size_t> byId;
    for (size_t i = 0; i < rows.rows.size(); ++i) byId.emplace(idOf(rows.rows[i], idColumn), i);
    std::vector<size_t> depth(rows.rows.size(), 0);
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        int32_t parent = idOf(rows.rows[i], parentColumn);
        // A damaged catalog may loop; no real chain is longer than the rows.
        for (size_t steps = 0; steps < rows.rows.size(); ++steps) {
            auto at = byId.find(parent);
            // Stops at a parent that is absent or that is the row itself; any longer cycle is cut
            // off by the step limit, so a depth never exceeds the row count.
            if (at == byId.end() || at->second == i) break;
            ++depth[i];
            // For example, with rows A (parent 0), B (parent A) and C (parent B) and no row whose
            // id is 0, the depths are 0, 1 and 2.
            parent = idOf(rows.rows[at->second], parentColumn);
        }
    }
    std::vector<size_t> order(rows.rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // stable_sort keeps rows of equal depth in the original's order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depth[a] < depth[b]; });
    return order;
}

class CatalogRowsCopy {
public:
    CatalogRowsCopy(Database& source, Database& target) : source_(source), target_(target) {}

    ObjectIdMap run() {
        auto original = readSystemTableRows(source_.context(), source_.catalog(), Database::kCatalogTableName);
        if (!original.isOk()) raise(original.error());
        const SystemTableRows& from = *original;
        auto writer = openWriter(target_, Database::kCatalogTableName);
        const TableDef& table = writer->table();
        CatalogColumns cols(table);
        rows_ = rowsOf(target_, table);
        // The ids already present in the copy's catalog are recorded first, so a kept original id
        // never collides with one of them.
        for (const auto& r : rows_) usedIds_.insert(idOf(r.values, cols.id));

        const int id = from.column("Id"), parent = from.column("ParentId"), name = from.column("Name"),
                  type = from.column("Type");
        ObjectIdMap ids;
        // Each row as the copy will hold it, at the original's place: the catalog is written
        // again in the original's order, which is the order objects are listed in.
        std::vector<std::optional<std::vector<Value>>> placed(from.rows.size());
        for (size_t i : parentsFirst(from, id, parent)) {
            const auto& row = from.rows[i];
            const int32_t sourceId = idOf(row, id);
            // Because parents come first, the parent is already in the map; a parent the map lacks
            // keeps its original id.
            const int32_t parentId = ids(idOf(row, parent));
            const std::string objectName = cellText(row, name);
            const int16_t objectType = int16_t(cellInteger(row, type).value_or(0));
            std::vector<Value> wanted(table.columns.size());
            // A row the copy's own steps already wrote is reused, keeping its id and parent, and
            // only its other columns are taken from the original.
            TargetRow* present = find(cols, parentId, objectName, objectType);
            if (present) wanted = present->values;
            for (size_t c = 0; c < table.columns.size(); ++c) {
                const std::string& column = table.columns[c].name;
                // Id and ParentId come from the matched row or from the new id, never from the
                // original row.
                if (int(c) == cols.id || int(c) == cols.parentId) continue;
                if (int(c) == cols.lvProp) {
                    wanted[c] = lvPropOf(sourceId, row, from.column(column));
                    continue;
                }
                // A column the original's version lacks keeps what the copy has.
                if (int at = from.column(column); at >= 0) wanted[c] = row[size_t(at)];
            }
            if (present) {
                present->claimed = true;
                // The matched row keeps the copy's id, so a table whose definition page moved maps
                // its original id to its new one here.
                ids.add(sourceId, idOf(present->values, cols.id));
                placed[i] = std::move(wanted);
                continue;
            }
            const CatalogEntry* entry = source_.catalog().findById(sourceId);
            // A table isCarriedTable rejects gets no row, and the map records it so that its
            // permissions and pane entries are dropped too.
            if (entry && objectType == object_type::Table && !isCarriedTable(*entry, converting())) {
                ids.leaveOut(sourceId);
                continue;
            }
            // Tables and queries came with their own steps; a row of that kind left over would
            // point at nothing in the copy.
            if (objectType == object_type::Table || objectType == object_type::Query)
                raise(err::Corrupt, "オブジェクト '" + objectName + "' がコピーされていません。");
            // The other format may lack a character of the name.
            if (converting())
                if (Status s = checkObjectName(objectName, target_.codec()); !s) raise(s.error());
            // For example, an original id of 5 lies in the table range and gets nextFreeId, while
            // a negative id not yet used is kept as it is.
            const int32_t newId = isTableRangeId(sourceId) || usedIds_.count(sourceId) ? nextFreeId() : sourceId;
            wanted[size_t(cols.id)] = Value::longInt(newId);
            if (cols.parentId >= 0) wanted[size_t(cols.parentId)] = Value::longInt(parentId);
            usedIds_.insert(newId);
            ids.add(sourceId, newId);
            placed[i] = std::move(wanted);
        }
        // Every existing row is deleted first, so none of the reinserts below can collide with an
        // old row.
        for (const auto& r : rows_) raiseIfFailed(writer->deleteRow(r.location));
        for (auto& row : placed)
            if (row) raiseIfFailed(writer->insertRow(*row).status());
        // Rows of the copy that have no counterpart in the original are kept and go after the
        // original's rows.
        for (auto& r : rows_)
            if (!r.claimed) raiseIfFailed(writer->insertRow(r.values).status());
        // Reloads the catalog so that the later steps see the rows just written rather than the
        // old ones.
        raiseIfFailed(target_.reloadCatalog());
        return ids;
    }

private:
    TargetRow* find(const CatalogColumns& cols, int32_t parentId, const std::string& name, int16_t type) {
        for (auto& r : rows_) {
            if (r.claimed || idOf(r.values, cols.parentId) != parentId) continue;
            if (cellInteger(r.values, cols.type).value_or(0) != type) continue;
            if (sameName(cellText(r.values, cols.name), name)) return &r;
        }
        return nullptr;
    }

    // The property blob as stored when the formats agree; converted (like the other steps convert
    // theirs) when they do not.
    Value lvPropOf(int32_t sourceId, const std::vector<Value>& row, int column) {
        // Without a conversion, or for an id the source catalog cannot find, the original cell
        // passes through unchanged; a column the original lacks gives Null.
        const CatalogEntry* entry = source_.catalog().findById(sourceId);
        if (!converting() || !entry)
            return column >= 0 ? row[size_t(column)] : Value::null();
        Bytes blob = objectPropertiesFor(source_, target_, *entry);
        return blob.empty() ? Value::null() : Value::binary(std::move(blob));
    }

    bool converting() const { return source_.format().version != target_.format().version; }

    // Searches upward from the lowest int32 value, which is negative and so never in the table
    // range, and returns the first id not in usedIds_.
    int32_t nextFreeId() {
        uint32_t next = 0x80000000u;
        while (usedIds_.count(int32_t(next))) ++next;
        return int32_t(next);
    }

    Database& source_;
    Database& target_;
    std::vector<TargetRow> rows_;
    std::set<int32_t> usedIds_;
};

}  // namespace

// The map is filled inside the step and returned after it, and a step that raises returns nothing.
ObjectIdMap copyCatalogRows(Database& source, Database& target) {
    ObjectIdMap ids;
    runStep("Access のオブジェクトのコピー", [&] {
        return runDefinition(target, [&]() -> Status {
            return guarded([&] {
                ids = CatalogRowsCopy(source, target).run();
                return true;
            }).status();
        });
    });
    return ids;
}

void copyPermissions(Database& source, Database& target, const ObjectIdMap& ids) {
    auto original = readSystemTableRows(source.context(), source.catalog(), kAcesTable);
    if (!original.isOk()) raise(original.error());
    // Does nothing when the original's MSysACEs has no columns or the copy has no MSysACEs table.
    if (original->columns.empty() || !target.tableDef(kAcesTable).isOk()) return;
    runStep("アクセス許可のコピー", [&] {
        return runDefinition(target, [&]() -> Status {
            return guarded([&] {
                auto writer = openWriter(target, kAcesTable);
                const TableDef& table = writer->table();
                const int objectId = table.findColumn("ObjectId");
                // The entries the copy's own steps gave its objects make way for the original's.
                for (const auto& r : rowsOf(target, table))
                    if (ids.isCopyOfSource(idOf(r.values, objectId))) raiseIfFailed(writer->deleteRow(r.location));
                const int sourceObjectId = original->column("ObjectId");
                for (const auto& row : original->rows) {
                    // Entries of left-out objects are dropped; every other entry takes its
                    // object's id in the copy, and an id the map lacks stays as it is.
                    if (ids.isLeftOut(idOf(row, sourceObjectId))) continue;
                    std::vector<Value> entry(table.columns.size());
                    for (size_t c = 0; c < table.columns.size(); ++c)
                        if (int at = original->column(table.columns[c].name); at >= 0) entry[c] = row[size_t(at)];
                    if (objectId >= 0) entry[size_t(objectId)] = Value::longInt(ids(idOf(row, sourceObjectId)));
                    raiseIfFailed(writer->insertRow(entry).status());
                }
                return true;
            }).status();
        });
    });
}

}  // namespace jet
