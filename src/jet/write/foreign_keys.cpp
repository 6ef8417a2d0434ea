#include "jet/write/foreign_keys.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "jet/common/name_compare.h"
#include "jet/catalog/relationship_source.h"
#include "jet/index/index_cursor.h"
#include "jet/index/index_keys.h"
#include "jet/index/pager_page_source.h"
#include "jet/expr/value_ops.h"
#include "jet/catalog/database.h"
#include "jet/rows/row_decoder.h"
#include "jet/write/row_rules.h"

namespace jet {

Result<ForeignKeys> ForeignKeys::load(Database& db) {
    auto all = readRelationships(db.context(), db.catalog());
    if (!all.isOk()) return all.error();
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

namespace {

bool seekableKeyType(ColumnType t) {
    switch (t) {
    case ColumnType::Byte: case ColumnType::Integer: case ColumnType::Long: case ColumnType::Currency:
    case ColumnType::Single: case ColumnType::Double: case ColumnType::DateTime: case ColumnType::Guid:
        return true;
    default:
        // Text keys are left to a scan: their encoded form keeps letter case apart, which Jet's
        // comparison of key values does not.
        return false;
    }
}

// The key's bytes in an index whose leading columns are exactly `positions`, or nothing when a
// key value does not convert exactly to its column's type.
std::optional<Bytes> encodedPrefix(Database& db, const TableDef& table, const index::IndexKeyLayout& layout,
                                   const std::vector<Value>& key) {
    Bytes bytes;
    for (size_t i = 0; i < key.size(); ++i) {
        const ColumnDef& column = table.columns[static_cast<size_t>(layout.positions[i])];
        auto converted = toColumnValue(key[i], column, db.codec());
        if (!converted.isOk() || converted->isNull() || !sql::sameGroup(*converted, key[i])) return std::nullopt;
        if (!index::appendKeyColumn(bytes, layout.columns[i], *converted)) return std::nullopt;
    }
    return bytes;
}

// Where rows with that key may be, through an index over the key columns; nothing when no index
// serves, and the caller reads the table instead.
std::optional<std::vector<RowLocation>> candidatesFromIndex(Database& db, const TableDef& table,
                                                            const std::vector<size_t>& positions,
                                                            const std::vector<Value>& key) {
    for (size_t p : positions)
        if (!seekableKeyType(table.columns[p].type)) return std::nullopt;
    for (const RealIndex& real : table.realIndexes) {
        if (real.firstPage == 0 || real.columns.size() < positions.size()) continue;
        auto layout = index::keyLayoutFor(table, real, db.format().version);
        if (!layout.isOk() || !layout->encodable()) continue;
        bool leading = true;
        for (size_t i = 0; i < positions.size(); ++i)
            leading = leading && layout->positions[i] == static_cast<int>(positions[i]) && real.columns[i].ascending;
        if (!leading) continue;
        auto prefix = encodedPrefix(db, table, *layout, key);
        if (!prefix) return std::vector<RowLocation>{};
        index::PagerPageSource pages(db.pager(), db.format().version);
        index::IndexCursor cursor(pages, real.firstPage);
        std::vector<RowLocation> out;
        for (bool on = cursor.seek(*prefix); on; on = cursor.next()) {
            const auto& entry = cursor.entry();
            if (entry.key.size() < prefix->size() || !std::equal(prefix->begin(), prefix->end(), entry.key.begin())) break;
            out.push_back(RowLocation{entry.row.page, entry.row.row});
        }
        if (!cursor.status().isOk()) raise(cursor.status().error());
        return out;
    }
    return std::nullopt;
}

// Visits the rows whose key columns equal `key` until `visit` returns false.
void forRowsWithKey(Database& db, const TableDef& table, const std::vector<size_t>& positions,
                    const std::vector<Value>& key, bool wholeRows,
                    const std::function<bool(RowLocation, const std::vector<Value>&)>& visit) {
    if (auto candidates = candidatesFromIndex(db, table, positions, key)) {
        RowDecoder decoder(db.context(), table);
        std::vector<Value> row;
        for (RowLocation loc : *candidates) {
            if (!readRowAt(db.context(), table, decoder, loc, row)) continue;
            if (sameKey(keyOf(row, positions), key) && !visit(loc, row)) return;
        }
        return;
    }
    TableCursor cursor = db.openCursor(table);
    if (!wholeRows) {
        std::vector<bool> wanted(table.columns.size(), false);
        for (size_t p : positions) wanted[p] = true;
        cursor.setWantedColumns(wanted);
    }
    while (cursor.next())
        if (sameKey(keyOf(cursor.values(), positions), key) && !visit(cursor.location(), cursor.values())) return;
    raiseIfFailed(cursor.status());
}

}  // namespace

Result<std::vector<FoundRow>> findRowsByKey(Database& db, const TableDef& table, const std::vector<size_t>& positions,
                                            const std::vector<Value>& key, size_t limit) {
    return guarded([&] {
        std::vector<FoundRow> found;
        if (limit == 0) return found;
        forRowsWithKey(db, table, positions, key, true, [&](RowLocation loc, const std::vector<Value>& row) {
            found.push_back({loc, row});
            return found.size() < limit;
        });
        return found;
    });
}

Result<bool> rowWithKeyExists(Database& db, const TableDef& table, const std::vector<size_t>& positions,
                              const std::vector<Value>& key) {
    return guarded([&] {
        bool exists = false;
        forRowsWithKey(db, table, positions, key, false, [&](RowLocation, const std::vector<Value>&) {
            exists = true;
            return false;
        });
        return exists;
    });
}

}  // namespace jet
