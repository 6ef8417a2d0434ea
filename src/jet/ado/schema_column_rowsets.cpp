// COLUMNS: one row per column of every table, listed by table and then by column name.
#include "jet/ado/names.h"
#include "jet/ado/schema_builders.h"
#include "jet/ado/schema_layout.h"
#include "jet/ado/type_mapping.h"

namespace jet::ado {

Result<SchemaRows> buildColumnsRows(CatalogSource& catalog, const RowsetRequest& request) {
    auto tables = tablesOf(catalog, request.wanted("TABLE_NAME"));
    if (!tables) return tables.error();
    SchemaRows rows;
    for (const auto& t : *tables) {
        auto def = catalog.table(t.name);
        if (!def) return def.error();
        for (const auto& c : def->columns) {
            const ColumnShape& s = c.shape;
            SchemaRow row(Schema::Columns);
            row.set("TABLE_NAME", Value::text(def->name))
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
    return rows;
}

}  // namespace jet::ado
