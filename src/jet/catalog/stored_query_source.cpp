/*
 * Reads MSysQueries and turns its rows into rebuilt stored queries. queryRowsOf converts the raw
 * table into QueryRow values by column name. readStoredQueries groups all rows by ObjectId once
 * and rebuilds every query the catalog lists. readStoredQuery rereads the table and keeps the rows
 * of one object. Both pass the object's MSysObjects flags to rebuildStoredQuery.
 */
#include "jet/catalog/stored_query_source.h"

#include <map>

namespace jet {

std::vector<QueryRow> queryRowsOf(const SystemTableRows& t) {
    // Column positions are looked up once per table. A column this layout lacks is -1, and its
    // cells read as 0, empty text, no flag or empty bytes.
    const int objectId = t.column("ObjectId"), attribute = t.column("Attribute"), expression = t.column("Expression"),
              flag = t.column("Flag"), name1 = t.column("Name1"), name2 = t.column("Name2"), order = t.column("Order"),
              lvExtra = t.column("LvExtra");
    std::vector<QueryRow> rows;
    rows.reserve(t.rows.size());
    for (const auto& r : t.rows) {
        QueryRow q;
        q.objectId = static_cast<int32_t>(cellInteger(r, objectId).value_or(0));
        q.attribute = static_cast<uint8_t>(cellInteger(r, attribute).value_or(0));
        q.expression = cellText(r, expression);
        // Flag stays unset rather than 0 when the cell is Null or not an integer, which keeps "no
        // flag" apart from flag 0.
        if (auto f = cellInteger(r, flag)) q.flag = static_cast<int16_t>(*f);
        q.name1 = cellText(r, name1);
        q.name2 = cellText(r, name2);
        q.order = cellBytes(r, order);
        q.lvExtra = cellBytes(r, lvExtra);
        rows.push_back(std::move(q));
    }
    return rows;
}

Result<std::vector<CatalogStoredQuery>> readStoredQueries(const FileContext& ctx, const Catalog& catalog) {
    auto table = readSystemTableRows(ctx, catalog, "MSysQueries");
    if (!table.isOk()) return table.error();
    std::map<int32_t, std::vector<QueryRow>> byObject;
    for (auto& row : queryRowsOf(*table)) byObject[row.objectId].push_back(std::move(row));

    std::vector<CatalogStoredQuery> out;
    for (const auto& entry : catalog.entries()) {
        if (!entry.isQuery()) continue;
        auto rows = byObject.find(entry.id);
        // A catalog query with no MSysQueries rows gets its own Corrupt result instead of failing
        // the whole list. When MSysQueries is absent from the catalog, the table reads empty and
        // every query ends up this way.
        Result<StoredQuery> query = rows == byObject.end()
                                        ? Result<StoredQuery>(Error(err::Corrupt, "クエリ " + entry.name + " の定義がありません"))
                                        : rebuildStoredQuery(rows->second, entry.flags);
        out.push_back({entry.name, entry.id, entry.flags, entry.isSystem(), std::move(query)});
    }
    return out;
}

Result<StoredQuery> readStoredQuery(const FileContext& ctx, const Catalog& catalog, std::string_view name) {
    const CatalogEntry* entry = catalog.find(name, object_type::Query);
    if (!entry) return Error(err::NoSuchTable, "クエリ '" + std::string(name) + "' が見つかりません");
    auto table = readSystemTableRows(ctx, catalog, "MSysQueries");
    if (!table.isOk()) return table.error();
    std::vector<QueryRow> rows;
    for (auto& row : queryRowsOf(*table))
        if (row.objectId == entry->id) rows.push_back(std::move(row));
    if (rows.empty()) return Error(err::Corrupt, "クエリ " + entry->name + " の定義がありません");
    return rebuildStoredQuery(rows, entry->flags);
}

}  // namespace jet
