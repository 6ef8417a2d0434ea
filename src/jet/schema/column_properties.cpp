#include "jet/schema/column_properties.h"

#include <algorithm>

#include "jet/catalog/database.h"
#include "jet/catalog/lvprop_source.h"
#include "jet/common/name_compare.h"
#include "jet/schema/catalog_writer.h"

namespace jet {

namespace {

// Access's chunk kind for the block of a column.
constexpr uint16_t kColumnBlock = 0x01;

const CatalogEntry& tableEntry(Database& db, const std::string& table) {
    const CatalogEntry* entry = db.catalog().find(table, object_type::Table);
    if (!entry) raise(err::NoSuchTable, "テーブル '" + table + "' が見つかりません。");
    return *entry;
}

PropertyMap propertiesOf(Database& db, const CatalogEntry& entry) {
    auto map = readObjectProperties(entry, db.codec());
    if (!map.isOk()) raise(map.error());
    return std::move(*map);
}

void store(Database& db, int32_t id, const PropertyMap& map) {
    auto blob = encodeObjectProperties(map, db.format().version, db.codec());
    if (!blob.isOk()) raise(blob.error());
    raiseIfFailed(CatalogWriter(db).setProperties(id, *blob));
}

void put(PropertyBlock& block, const std::string& name, ColumnType type, Value value) {
    auto found = std::find_if(block.properties.begin(), block.properties.end(),
                              [&](const Property& p) { return sameName(p.name, name); });
    Property p{name, type, /*ddl=*/true, std::move(value)};
    if (found != block.properties.end()) *found = std::move(p);
    else block.properties.push_back(std::move(p));
}

}  // namespace

std::optional<DeclaredColumnProperties> declaredProperties(const sql::ColumnDef& column) {
    DeclaredColumnProperties out;
    out.column = column.name;
    out.required = column.notNull;
    for (const auto& c : column.constraints) out.required = out.required || c.kind == sql::ConstraintKind::NotNull;
    if (column.defaultValue) out.defaultValue = column.defaultValue->text();
    if (!out.required && !out.defaultValue) return std::nullopt;
    return out;
}

void setColumnProperties(Database& db, const std::string& table, const std::vector<DeclaredColumnProperties>& columns) {
    if (columns.empty()) return;
    const CatalogEntry& entry = tableEntry(db, table);
    const int32_t id = entry.id;
    PropertyMap map = propertiesOf(db, entry);
    for (const auto& declared : columns) {
        auto block = std::find_if(map.blocks.begin(), map.blocks.end(), [&](const PropertyBlock& b) {
            return !b.isObject && sameName(b.name, declared.column);
        });
        if (block == map.blocks.end()) {
            map.blocks.push_back(PropertyBlock{false, kColumnBlock, declared.column, {}});
            block = map.blocks.end() - 1;
        }
        if (declared.required) put(*block, "Required", ColumnType::Boolean, Value::boolean(true));
        if (declared.defaultValue) put(*block, "DefaultValue", ColumnType::Memo, Value::text(*declared.defaultValue));
    }
    store(db, id, map);
}

void removeColumnProperties(Database& db, const std::string& table, const std::string& column) {
    const CatalogEntry& entry = tableEntry(db, table);
    const int32_t id = entry.id;
    PropertyMap map = propertiesOf(db, entry);
    auto gone = std::remove_if(map.blocks.begin(), map.blocks.end(),
                               [&](const PropertyBlock& b) { return !b.isObject && sameName(b.name, column); });
    if (gone == map.blocks.end()) return;
    map.blocks.erase(gone, map.blocks.end());
    store(db, id, map);
}

}  // namespace jet
