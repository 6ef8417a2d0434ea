// COLUMNS: one row per column of every table and view, listed by table and then by column name.
#include "jet/ado/names.h"
#include "jet/ado/schema_builders.h"
#include "jet/ado/schema_layout.h"
#include "jet/ado/type_mapping.h"

namespace jet::ado {
namespace {

void addColumnRows(const std::string& owner, const std::vector<CatalogColumn>& columns, const RowsetRequest& request,
                   SchemaRows& rows) {
    for (const auto& c : columns) {
        const ColumnShape& s = c.shape;
        SchemaRow row(Schema::Columns);
        row.set("TABLE_NAME", Value::text(owner))
            .set("COLUMN_NAME", Value::text(s.name))
            .set("ORDINAL_POSITION", Value::longInt(c.ordinal))
            .set("COLUMN_HASDEFAULT", Value::boolean(c.defaultValue.has_value()))
            .set("COLUMN_DEFAULT", c.defaultValue ? Value::text(*c.defaultValue) : Value())
            .set("COLUMN_FLAGS", Value::longInt(attributesOf(s)))
            .set("IS_NULLABLE", Value::boolean(s.nullable))
            .set("DATA_TYPE", Value::integer(static_cast<int16_t>(dbTypeOf(s, request.provider))))
            .set("DESCRIPTION", c.description ? Value::text(*c.description) : Value());
        if (hasCharacterLength(s)) {
            row.set("CHARACTER_MAXIMUM_LENGTH", Value::longInt(definedSizeOf(s, request.provider)))
                .set("CHARACTER_OCTET_LENGTH", Value::longInt(octetLengthOf(s, request.provider)));
        }
        if (int32_t precision = numericPrecisionOf(s); precision > 0)
            row.set("NUMERIC_PRECISION", Value::integer(static_cast<int16_t>(precision)));
        if (s.type == ColumnType::Numeric) row.set("NUMERIC_SCALE", Value::integer(s.scale));
        if (s.type == ColumnType::DateTime) row.set("DATETIME_PRECISION", Value::longInt(0));
        rows.push_back(row.take());
    }
}

}  // namespace

Result<SchemaRows> buildColumnsRows(CatalogSource& catalog, const RowsetRequest& request) {
    std::string onlyName = request.wanted("TABLE_NAME");
    auto tables = tablesOf(catalog, onlyName);
    if (!tables.isOk()) return tables.error();
    SchemaRows rows;
    for (const auto& t : *tables) {
        auto def = catalog.table(t.name);
        if (!def.isOk()) return def.error();
        addColumnRows(def->name, def->columns, request, rows);
    }
    // Like Jet's provider, the columns of views are listed too, with the types their queries give.
    auto objects = catalog.objects();
    if (!objects.isOk()) return objects.error();
    for (const auto& o : *objects) {
        if (o.objectClass != ObjectClass::View || (!onlyName.empty() && !namesEqual(o.name, onlyName))) continue;
        auto columns = catalog.viewColumns(o.name);
        if (!columns.isOk()) return columns.error();
        addColumnRows(o.name, *columns, request, rows);
    }
    return rows;
}

}  // namespace jet::ado
