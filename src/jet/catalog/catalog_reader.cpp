#include "jet/catalog/catalog_reader.h"

#include "jet/catalog/catalog_columns.h"
#include "jet/tabledef/tdef_reader.h"
#include "jet/rows/table_cursor.h"

namespace jet {

namespace {

constexpr uint32_t kCatalogTdefPage = 2;

std::string asText(const std::vector<Value>& row, int col) {
    if (col < 0 || row[size_t(col)].kind() != ValueKind::Text) return {};
    return row[size_t(col)].asText();
}

std::optional<double> asDate(const std::vector<Value>& row, int col) {
    if (col < 0 || row[size_t(col)].kind() != ValueKind::DateTime) return std::nullopt;
    return row[size_t(col)].asDateTime().days;
}

}  // namespace

Catalog readCatalog(const FileContext& ctx) {
    TableDef def = readTableDef(ctx.pager, ctx.format, ctx.codec, kCatalogTdefPage, "MSysObjects");
    CatalogColumns cols(def);
    if (cols.id < 0 || cols.name < 0 || cols.type < 0)
        raise(err::Corrupt, "データベースが壊れています (MSysObjects の定義)");
    std::vector<CatalogEntry> entries;
    TableCursor cursor(ctx, def);
    while (cursor.next()) {
        const auto& row = cursor.values();
        CatalogEntry e;
        e.id = static_cast<int32_t>(integerField(row, cols.id));
        e.parentId = static_cast<int32_t>(integerField(row, cols.parentId));
        e.name = asText(row, cols.name);
        e.type = static_cast<int16_t>(integerField(row, cols.type));
        e.flags = static_cast<uint32_t>(integerField(row, cols.flags));
        e.dateCreate = asDate(row, cols.dateCreate);
        e.dateUpdate = asDate(row, cols.dateUpdate);
        if (cols.lvProp >= 0 && row[size_t(cols.lvProp)].kind() == ValueKind::Binary)
            e.lvProp = row[size_t(cols.lvProp)].asBinary();
        e.database = asText(row, cols.database);
        e.connect = asText(row, cols.connect);
        e.foreignName = asText(row, cols.foreignName);
        entries.push_back(std::move(e));
    }
    raiseIfFailed(cursor.status());
    return Catalog(std::move(entries));
}

}  // namespace jet
