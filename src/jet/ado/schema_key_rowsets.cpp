// INDEXES, TABLE_CONSTRAINTS, CONSTRAINT_COLUMN_USAGE and FOREIGN_KEYS: what Jet keeps as indexes
// and relationships, seen as SQL constraints. A primary-key index is the PRIMARY KEY constraint,
// every other unique index a UNIQUE constraint, and every enforced relationship a FOREIGN KEY
// constraint of its referencing table.
#include "jet/ado/names.h"
#include "jet/ado/schema_builders.h"
#include "jet/ado/schema_layout.h"

namespace jet::ado {
namespace {

// OLE DB constants of the INDEXES rowset.
constexpr int16_t kIndexTypeBTree = 1;
constexpr int32_t kNullsAllowed = 0, kNullsDisallowed = 1, kNullsIgnored = 2;
constexpr int32_t kNullCollationLow = 4;
constexpr int16_t kCollationAscending = 1, kCollationDescending = 2;
constexpr int16_t kNotDeferrable = 3;

struct TableConstraint {
    std::string name;
    std::string type;
    std::vector<std::string> columns;
};

Result<std::vector<CatalogRelationship>> enforcedRelationships(CatalogSource& catalog) {
    auto all = catalog.relationships();
    if (!all.isOk()) return all.error();
    std::vector<CatalogRelationship> enforced;
    for (auto& r : *all)
        if (r.enforced) enforced.push_back(std::move(r));
    return enforced;
}

// The constraints of one table, primary key and unique indexes first, then its foreign keys.
std::vector<TableConstraint> constraintsOf(const CatalogTable& table,
                                           const std::vector<CatalogRelationship>& relationships) {
    std::vector<TableConstraint> out;
    for (const auto& index : table.indexes) {
        if (index.foreignKey || !(index.primaryKey || index.unique)) continue;
        TableConstraint c{index.name, index.primaryKey ? "PRIMARY KEY" : "UNIQUE", {}};
        for (const auto& col : index.columns) c.columns.push_back(col.name);
        out.push_back(std::move(c));
    }
    for (const auto& r : relationships)
        if (namesEqual(r.foreignTable, table.name)) out.push_back({r.name, "FOREIGN KEY", r.foreignColumns});
    return out;
}

std::string ruleText(bool cascade, bool setNull) {
    if (setNull) return "SET NULL";
    return cascade ? "CASCADE" : "NO ACTION";
}

// The unique index of the referenced table that covers exactly the referenced columns.
std::optional<std::string> referencedKeyName(CatalogSource& catalog, const CatalogRelationship& r) {
    auto table = catalog.table(r.primaryTable);
    if (!table.isOk()) return std::nullopt;
    for (const auto& index : table->indexes) {
        if (!(index.primaryKey || index.unique) || index.columns.size() != r.primaryColumns.size()) continue;
        bool same = true;
        for (size_t i = 0; i < index.columns.size() && same; ++i)
            same = namesEqual(index.columns[i].name, r.primaryColumns[i]);
        if (same) return index.name;
    }
    return std::nullopt;
}

}  // namespace

Result<SchemaRows> buildIndexesRows(CatalogSource& catalog, const RowsetRequest& request) {
    auto tables = tablesOf(catalog, request.wanted("TABLE_NAME"));
    if (!tables.isOk()) return tables.error();
    std::string onlyIndex = request.wanted("INDEX_NAME");
    SchemaRows rows;
    for (const auto& t : *tables) {
        auto def = catalog.table(t.name);
        if (!def.isOk()) return def.error();
        for (const auto& index : def->indexes) {
            if (!onlyIndex.empty() && !namesEqual(index.name, onlyIndex)) continue;
            int32_t nulls = index.ignoreNulls ? kNullsIgnored : index.disallowNulls ? kNullsDisallowed : kNullsAllowed;
            for (size_t i = 0; i < index.columns.size(); ++i) {
                SchemaRow row(Schema::Indexes);
                row.set("TABLE_NAME", Value::text(def->name))
                    .set("INDEX_NAME", Value::text(index.name))
                    .set("PRIMARY_KEY", Value::boolean(index.primaryKey))
                    .set("UNIQUE", Value::boolean(index.unique || index.primaryKey))
                    .set("CLUSTERED", Value::boolean(false))
                    .set("TYPE", Value::integer(kIndexTypeBTree))
                    .set("NULLS", Value::longInt(nulls))
                    .set("SORT_BOOKMARKS", Value::boolean(false))
                    .set("AUTO_UPDATE", Value::boolean(true))
                    .set("NULL_COLLATION", Value::longInt(kNullCollationLow))
                    .set("ORDINAL_POSITION", Value::longInt(static_cast<int32_t>(i + 1)))
                    .set("COLUMN_NAME", Value::text(index.columns[i].name))
                    .set("COLLATION",
                         Value::integer(index.columns[i].ascending ? kCollationAscending : kCollationDescending))
                    .set("INTEGRATED", Value::boolean(false));
                rows.push_back(row.take());
            }
        }
    }
    return rows;
}

// Visits every constraint of the tables the request names (all tables when it names none).
template <typename Visit>
Result<SchemaRows> rowsPerConstraint(CatalogSource& catalog, const RowsetRequest& request, Visit&& visit) {
    auto tables = tablesOf(catalog, request.wanted("TABLE_NAME"));
    if (!tables.isOk()) return tables.error();
    auto relationships = enforcedRelationships(catalog);
    if (!relationships.isOk()) return relationships.error();
    SchemaRows rows;
    for (const auto& t : *tables) {
        auto def = catalog.table(t.name);
        if (!def.isOk()) return def.error();
        for (const auto& c : constraintsOf(*def, *relationships)) visit(*def, c, rows);
    }
    return rows;
}

Result<SchemaRows> buildTableConstraintsRows(CatalogSource& catalog, const RowsetRequest& request) {
    return rowsPerConstraint(catalog, request, [](const CatalogTable& def, const TableConstraint& c, SchemaRows& rows) {
        SchemaRow row(Schema::TableConstraints);
        row.set("CONSTRAINT_NAME", Value::text(c.name))
            .set("TABLE_NAME", Value::text(def.name))
            .set("CONSTRAINT_TYPE", Value::text(c.type))
            .set("IS_DEFERRABLE", Value::boolean(false))
            .set("INITIALLY_DEFERRED", Value::boolean(false));
        rows.push_back(row.take());
    });
}

Result<SchemaRows> buildConstraintColumnUsageRows(CatalogSource& catalog, const RowsetRequest& request) {
    return rowsPerConstraint(catalog, request, [](const CatalogTable& def, const TableConstraint& c, SchemaRows& rows) {
        for (const auto& column : c.columns) {
            SchemaRow row(Schema::ConstraintColumnUsage);
            row.set("TABLE_NAME", Value::text(def.name))
                .set("COLUMN_NAME", Value::text(column))
                .set("CONSTRAINT_NAME", Value::text(c.name));
            rows.push_back(row.take());
        }
    });
}

Result<SchemaRows> buildForeignKeysRows(CatalogSource& catalog, const RowsetRequest& request) {
    auto relationships = enforcedRelationships(catalog);
    if (!relationships.isOk()) return relationships.error();
    std::string onlyForeign = request.wanted("FK_TABLE_NAME");
    std::string onlyPrimary = request.wanted("PK_TABLE_NAME");
    SchemaRows rows;
    for (const auto& r : *relationships) {
        if (!onlyForeign.empty() && !namesEqual(r.foreignTable, onlyForeign)) continue;
        if (!onlyPrimary.empty() && !namesEqual(r.primaryTable, onlyPrimary)) continue;
        auto keyName = referencedKeyName(catalog, r);
        size_t pairs = std::min(r.foreignColumns.size(), r.primaryColumns.size());
        for (size_t i = 0; i < pairs; ++i) {
            SchemaRow row(Schema::ForeignKeys);
            row.set("PK_TABLE_NAME", Value::text(r.primaryTable))
                .set("PK_COLUMN_NAME", Value::text(r.primaryColumns[i]))
                .set("FK_TABLE_NAME", Value::text(r.foreignTable))
                .set("FK_COLUMN_NAME", Value::text(r.foreignColumns[i]))
                .set("ORDINAL", Value::longInt(static_cast<int32_t>(i + 1)))
                .set("UPDATE_RULE", Value::text(ruleText(r.cascadeUpdate, false)))
                .set("DELETE_RULE", Value::text(ruleText(r.cascadeDelete, r.cascadeSetNull)))
                .set("PK_NAME", keyName ? Value::text(*keyName) : Value())
                .set("FK_NAME", Value::text(r.name))
                .set("DEFERRABILITY", Value::integer(kNotDeferrable));
            rows.push_back(row.take());
        }
    }
    return rows;
}

}  // namespace jet::ado
