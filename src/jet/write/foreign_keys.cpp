#include "jet/write/foreign_keys.h"

#include <algorithm>

#include "jet/schema/name_compare.h"
#include "jet/schema/relationship_source.h"
#include "jet/sql/database_source.h"
#include "jet/sql/value_ops.h"
#include "jet/table/database.h"

namespace jet {

Result<ForeignKeys> ForeignKeys::load(Database& db) {
    auto all = readRelationships(db.context(), db.catalog());
    if (!all) return all.error();
    std::vector<Relationship> enforced;
    for (auto& r : *all)
        if (r.enforced()) enforced.push_back(std::move(r));
    return ForeignKeys(std::move(enforced));
}

std::vector<const Relationship*> ForeignKeys::referencing(std::string_view table) const {
    std::vector<const Relationship*> out;
    for (const auto& r : enforced_)
        if (sameName(r.foreignTable, table)) out.push_back(&r);
    return out;
}

std::vector<const Relationship*> ForeignKeys::referencedBy(std::string_view table) const {
    std::vector<const Relationship*> out;
    for (const auto& r : enforced_)
        if (sameName(r.primaryTable, table)) out.push_back(&r);
    return out;
}

Result<std::vector<size_t>> columnPositions(const TableDef& table, const std::vector<std::string>& names) {
    std::vector<size_t> out;
    for (const auto& name : names) {
        int at = table.findColumn(name);
        if (at < 0)
            return Error(err::Corrupt, "リレーションシップのフィールド '" + name + "' がテーブル '" + table.name +
                                           "' にありません。");
        out.push_back(static_cast<size_t>(at));
    }
    return out;
}

std::vector<Value> keyOf(const std::vector<Value>& row, const std::vector<size_t>& positions) {
    std::vector<Value> key;
    for (size_t p : positions) {
        if (p >= row.size() || row[p].isNull()) return {};
        key.push_back(row[p]);
    }
    return key;
}

bool sameKey(const std::vector<Value>& a, const std::vector<Value>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sql::sameGroup(a[i], b[i])) return false;
    return true;
}

Result<std::vector<FoundRow>> findRowsByKey(Database& db, const TableDef& table, const std::vector<size_t>& positions,
                                            const std::vector<Value>& key, size_t limit) {
    std::vector<FoundRow> found;
    TableCursor cursor = db.openCursor(table);
    while (found.size() < limit && cursor.next()) {
        if (sameKey(keyOf(cursor.values(), positions), key)) found.push_back({cursor.location(), cursor.values()});
    }
    if (!cursor.status()) return cursor.status().error();
    return found;
}

Result<bool> rowWithKeyExists(Database& db, const TableDef& table, const std::vector<size_t>& positions,
                              const std::vector<Value>& key) {
    return guarded([&]() -> bool {
        sql::DatabaseSource source(db);
        auto rows = source.openTable(table.name);
        if (!rows) return false;
        const auto& indexes = rows->indexes();
        for (size_t i = 0; i < indexes.size(); ++i) {
            if (indexes[i].columns != positions) continue;
            sql::KeyBound bound{key, true};
            auto cursor = rows->seek(i, bound, bound);
            sql::Row row;
            while (cursor->next(row))
                if (sameKey(keyOf(row, positions), key)) return true;
            return false;
        }
        std::vector<bool> wanted(table.columns.size(), false);
        for (size_t p : positions) wanted[p] = true;
        TableCursor cursor = db.openCursor(table);
        cursor.setWantedColumns(wanted);
        while (cursor.next())
            if (sameKey(keyOf(cursor.values(), positions), key)) return true;
        if (!cursor.status()) raise(cursor.status().error().number, cursor.status().error().description);
        return false;
    });
}

}  // namespace jet
