// TABLES, VIEWS and PROCEDURES: one row per catalog object of the right class.
#include "jet/ado/names.h"
#include "jet/ado/schema_builders.h"
#include "jet/ado/schema_layout.h"

namespace jet::ado {
namespace {

Value optionalText(const std::optional<std::string>& s) { return s ? Value::text(*s) : Value(); }
Value optionalDate(const std::optional<double>& d) { return d ? Value::dateTime(*d) : Value(); }

// The OLE DB procedure type the Jet provider reports for every stored procedure (DB_PT_FUNCTION).
constexpr int16_t kProcedureType = 3;

// A query whose rows cannot be rebuilt shows without a definition rather than hiding the others.
Value definitionOf(CatalogSource& catalog, const std::string& name) {
    auto query = catalog.query(name);
    return query.isOk() ? Value::text(query->sql) : Value();
}

Result<std::vector<CatalogObject>> objectsNamed(CatalogSource& catalog, const std::string& onlyName) {
    auto all = catalog.objects();
    if (!all.isOk() || onlyName.empty()) return all;
    std::vector<CatalogObject> picked;
    for (auto& o : *all)
        if (namesEqual(o.name, onlyName)) picked.push_back(std::move(o));
    return picked;
}

}  // namespace

const char* tableTypeName(ObjectClass c) {
    switch (c) {
        case ObjectClass::Table: return "TABLE";
        case ObjectClass::SystemTable: return "SYSTEM TABLE";
        case ObjectClass::AccessTable: return "ACCESS TABLE";
        case ObjectClass::Link: return "LINK";
        case ObjectClass::PassThrough: return "PASS-THROUGH";
        case ObjectClass::View: return "VIEW";
        case ObjectClass::Procedure: return "";
    }
    return "";
}

Result<std::vector<CatalogObject>> tablesOf(CatalogSource& catalog, const std::string& onlyName) {
    auto objects = objectsNamed(catalog, onlyName);
    if (!objects.isOk()) return objects.error();
    std::vector<CatalogObject> tables;
    for (auto& o : *objects) {
        switch (o.objectClass) {
            case ObjectClass::Table:
            case ObjectClass::SystemTable:
            case ObjectClass::AccessTable:
                tables.push_back(std::move(o));
                break;
            default:
                break;
        }
    }
    return tables;
}

Result<SchemaRows> buildTablesRows(CatalogSource& catalog, const RowsetRequest& request) {
    auto objects = objectsNamed(catalog, request.wanted("TABLE_NAME"));
    if (!objects.isOk()) return objects.error();
    SchemaRows rows;
    for (const auto& o : *objects) {
        if (o.objectClass == ObjectClass::Procedure) continue;
        SchemaRow row(Schema::Tables);
        row.set("TABLE_NAME", Value::text(o.name))
            .set("TABLE_TYPE", Value::text(tableTypeName(o.objectClass)))
            .set("DESCRIPTION", optionalText(o.description))
            .set("DATE_CREATED", optionalDate(o.created))
            .set("DATE_MODIFIED", optionalDate(o.modified));
        rows.push_back(row.take());
    }
    return rows;
}

Result<SchemaRows> buildViewsRows(CatalogSource& catalog, const RowsetRequest& request) {
    auto objects = objectsNamed(catalog, request.wanted("TABLE_NAME"));
    if (!objects.isOk()) return objects.error();
    SchemaRows rows;
    for (const auto& o : *objects) {
        if (o.objectClass != ObjectClass::View) continue;
        SchemaRow row(Schema::Views);
        row.set("TABLE_NAME", Value::text(o.name))
            .set("VIEW_DEFINITION", definitionOf(catalog, o.name))
            .set("CHECK_OPTION", Value::boolean(false))
            .set("IS_UPDATABLE", Value::boolean(false))
            .set("DESCRIPTION", optionalText(o.description))
            .set("DATE_CREATED", optionalDate(o.created))
            .set("DATE_MODIFIED", optionalDate(o.modified));
        rows.push_back(row.take());
    }
    return rows;
}

Result<SchemaRows> buildProceduresRows(CatalogSource& catalog, const RowsetRequest& request) {
    auto objects = objectsNamed(catalog, request.wanted("PROCEDURE_NAME"));
    if (!objects.isOk()) return objects.error();
    SchemaRows rows;
    for (const auto& o : *objects) {
        if (o.objectClass != ObjectClass::Procedure) continue;
        SchemaRow row(Schema::Procedures);
        row.set("PROCEDURE_NAME", Value::text(o.name))
            .set("PROCEDURE_TYPE", Value::integer(kProcedureType))
            .set("PROCEDURE_DEFINITION", definitionOf(catalog, o.name))
            .set("DESCRIPTION", optionalText(o.description))
            .set("DATE_CREATED", optionalDate(o.created))
            .set("DATE_MODIFIED", optionalDate(o.modified));
        rows.push_back(row.take());
    }
    return rows;
}

}  // namespace jet::ado
