#include "jet/ado/schema_rowsets.h"

#include <algorithm>

#include "jet/ado/ado_errors.h"
#include "jet/ado/names.h"
#include "jet/ado/schema_builders.h"
#include "jet/ado/schema_layout.h"
#include "jet/ado/value_text.h"

namespace jet::ado {
namespace {

// The columns each rowset is ordered by, as the Jet provider returns it.
const std::vector<std::string>& sortColumns(Schema schema) {
    static const std::vector<std::string> tables{"TABLE_TYPE", "TABLE_NAME"};
    static const std::vector<std::string> views{"TABLE_NAME"};
    static const std::vector<std::string> procedures{"PROCEDURE_NAME"};
    static const std::vector<std::string> columns{"TABLE_NAME", "COLUMN_NAME"};
    static const std::vector<std::string> indexes{"TABLE_NAME", "INDEX_NAME", "ORDINAL_POSITION"};
    static const std::vector<std::string> constraints{"CONSTRAINT_NAME", "TABLE_NAME", "CONSTRAINT_TYPE"};
    static const std::vector<std::string> usage{"TABLE_NAME", "COLUMN_NAME", "CONSTRAINT_NAME"};
    static const std::vector<std::string> foreignKeys{"FK_TABLE_NAME", "FK_NAME", "ORDINAL"};
    switch (schema) {
        case Schema::Tables: return tables;
        case Schema::Views: return views;
        case Schema::Procedures: return procedures;
        case Schema::Columns: return columns;
        case Schema::Indexes: return indexes;
        case Schema::TableConstraints: return constraints;
        case Schema::ConstraintColumnUsage: return usage;
        case Schema::ForeignKeys: return foreignKeys;
    }
    return views;
}

size_t columnIndex(Schema schema, const std::string& name) {
    const auto& fields = schemaFields(schema);
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return i;
    return fields.size();
}

double numberOf(const Value& v) {
    switch (v.kind()) {
        case ValueKind::Boolean: return v.asBoolean() ? -1 : 0;
        case ValueKind::Integer: return v.asInteger();
        case ValueKind::Long: return v.asLong();
        case ValueKind::DateTime: return v.asDateTime().days;
        default: return 0;
    }
}

int compareValues(const Value& a, const Value& b, const sql::Collation* collation) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.kind() == ValueKind::Text && b.kind() == ValueKind::Text) {
        const int c = collation ? collation->compare(a.asText(), b.asText()) : 0;
        return c != 0 ? c : compareNames(a.asText(), b.asText());
    }
    double x = numberOf(a), y = numberOf(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool matches(const Value& v, const std::string& wanted) {
    if (v.isNull()) return false;
    return namesEqual(v.kind() == ValueKind::Text ? v.asText() : valueText(v), wanted);
}

Result<SchemaRows> buildRows(CatalogSource& catalog, const RowsetRequest& request) {
    switch (request.schema) {
        case Schema::Tables: return buildTablesRows(catalog, request);
        case Schema::Views: return buildViewsRows(catalog, request);
        case Schema::Procedures: return buildProceduresRows(catalog, request);
        case Schema::Columns: return buildColumnsRows(catalog, request);
        case Schema::Indexes: return buildIndexesRows(catalog, request);
        case Schema::TableConstraints: return buildTableConstraintsRows(catalog, request);
        case Schema::ConstraintColumnUsage: return buildConstraintColumnUsageRows(catalog, request);
        case Schema::ForeignKeys: return buildForeignKeysRows(catalog, request);
    }
    return notCapable();
}

}  // namespace

Result<std::unique_ptr<Recordset>> openSchemaRowset(CatalogSource& catalog, Provider provider, Schema schema,
                                                    const std::vector<std::string>& restrictions) {
    if (!isSupportedSchema(static_cast<int32_t>(schema))) return notCapable();
    const auto& restrictable = restrictionColumns(schema);
    if (restrictions.size() > restrictable.size()) return invalidArgument();

    RowsetRequest request{schema, provider, {}};
    for (size_t i = 0; i < restrictions.size(); ++i)
        if (!restrictions[i].empty()) request.restrictions[restrictable[i]] = restrictions[i];

    auto rows = guarded([&] { return buildRows(catalog, request); });
    if (!rows.isOk()) return rows.error();
    if (!rows->isOk()) return rows->error();
    SchemaRows& all = rows->value();

    for (const auto& restriction : request.restrictions) {
        size_t c = columnIndex(schema, restriction.first);
        const auto& wanted = restriction.second;
        std::erase_if(all, [&](const std::vector<Value>& row) { return !matches(row[c], wanted); });
    }

    const sql::Collation* collation = catalog.collation();
    std::vector<size_t> keys;
    for (const auto& name : sortColumns(schema)) keys.push_back(columnIndex(schema, name));
    std::stable_sort(all.begin(), all.end(), [&](const std::vector<Value>& a, const std::vector<Value>& b) {
        for (size_t k : keys)
            if (int c = compareValues(a[k], b[k], collation); c != 0) return c < 0;
        return false;
    });

    return Recordset::fromRows(schemaFields(schema), std::make_unique<VectorRowStream>(std::move(all)));
}

}  // namespace jet::ado
