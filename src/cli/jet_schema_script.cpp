#include "cli/jet_schema_script.h"

#include <iostream>

#include "cli/engine_message_english.h"
#include "cli/schema_facts.h"
#include "jet/catalog/lvprop_source.h"
#include "jet/catalog/relationship_source.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/common/name_compare.h"

namespace qrnl {

namespace {

std::string bracketed(const std::string& name) { return "[" + name + "]"; }

using qrnl::withUnixLines;

std::string commentedOut(const std::string& text) {
    std::string out = "-- ";
    for (char c : withUnixLines(text)) {
        out += c;
        if (c == '\n') out += "-- ";
    }
    return out;
}

std::string columnType(const jet::ColumnDef& c, jet::JetVersion version) {
    using jet::ColumnType;
    switch (c.type) {
        case ColumnType::Boolean: return "BIT";
        case ColumnType::Byte: return "BYTE";
        case ColumnType::Integer: return "SHORT";
        case ColumnType::Long: return c.isAutoNumber() ? "COUNTER" : "LONG";
        case ColumnType::Currency: return "CURRENCY";
        case ColumnType::Single: return "REAL";
        case ColumnType::Double: return "FLOAT";
        case ColumnType::DateTime: return "DATETIME";
        case ColumnType::Binary: return "BINARY(" + std::to_string(c.length) + ")";
        case ColumnType::Text: {
            // Jet 4 stores the size in bytes of UCS-2, two per character.
            unsigned chars = version == jet::JetVersion::Jet4 ? c.length / 2 : c.length;
            return "TEXT(" + std::to_string(chars) + ")";
        }
        case ColumnType::OLE: return "LONGBINARY";
        case ColumnType::Memo: return "MEMO";
        case ColumnType::Guid: return "GUID";
        case ColumnType::Numeric:
            return "DECIMAL(" + std::to_string(c.precision) + "," + std::to_string(c.scale) + ")";
        default: return "LONGBINARY";  // a type Jet SQL has no word for; its bytes are what it holds
    }
}

std::string columnDefault(const jet::PropertyMap& properties, const std::string& column) {
    std::string text = qrnl::defaultExpression(properties, column);
    return text.empty() ? "" : " DEFAULT " + text;
}

std::string createTable(const jet::TableDef& t, jet::JetVersion version, const jet::PropertyMap& properties) {
    std::string sql = "CREATE TABLE " + bracketed(t.name) + " (";
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const jet::ColumnDef& c = t.columns[i];
        sql += (i ? ",\n    " : "\n    ") + bracketed(c.name) + " " + columnType(c, version);
        sql += columnDefault(properties, c.name);
        if (qrnl::isRequired(c, properties)) sql += " NOT NULL";
    }
    return sql + "\n)";
}

std::string createIndex(const jet::TableDef& t, const jet::LogicalIndex& ix) {
    std::string columns;
    for (const auto& col : ix.columns) {
        if (!columns.empty()) columns += ", ";
        bool known = col.columnIndex >= 0 && static_cast<size_t>(col.columnIndex) < t.columns.size();
        columns += bracketed(known ? t.columns[col.columnIndex].name : "#" + std::to_string(col.columnNumber));
        if (!col.ascending) columns += " DESC";
    }
    bool unique = ix.isUnique() && !ix.isPrimary();
    std::string sql = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + bracketed(ix.name) + " ON " +
                      bracketed(t.name) + " (" + columns + ")";
    if (ix.isPrimary()) sql += " WITH PRIMARY";
    else if (ix.isRequired()) sql += " WITH DISALLOW NULL";
    else if (ix.ignoresNulls()) sql += " WITH IGNORE NULL";
    return sql;
}

std::string queryStatement(const jet::CatalogStoredQuery& q) {
    const jet::StoredQuery& query = *q.query;
    switch (query.type) {
        case jet::QueryType::DataDefinition:
        case jet::QueryType::PassThrough:
            return "-- " + std::string(jet::queryTypeName(query.type)) + " query " + bracketed(q.name) +
                   (query.connect.empty() ? "" : " (" + query.connect + ")") + "\n" + commentedOut(query.sql);
        default:
            return std::string(query.isView() ? "CREATE VIEW " : "CREATE PROCEDURE ") + bracketed(q.name) + " AS\n" +
                   withUnixLines(query.sql);
    }
}


bool wanted(const JetScriptChoices& choices, const std::string& name) {
    return choices.only.empty() || jet::sameName(choices.only, name);
}

void writeTables(jet::Database& db, const JetScriptChoices& choices, JetScript& script) {
    const jet::JetVersion version = db.format().version;
    for (const jet::CatalogEntry* entry : db.catalog().tables(choices.system)) {
        if (!wanted(choices, entry->name)) continue;
        auto def = db.tableDef(entry->name);
        if (!def.isOk()) {
            script.failure("table " + bracketed(entry->name), def.error());
            continue;
        }
        auto properties = jet::readObjectProperties(*entry, db.codec());
        if (!properties.isOk()) script.failure("properties of " + bracketed(entry->name), properties.error());
        script.statement(createTable(*def, version, properties.isOk() ? *properties : jet::PropertyMap{}));
        for (const auto& ix : def->logicalIndexes)
            if (!ix.isForeignKey()) script.statement(createIndex(*def, ix));  // relationships bring their own
    }
    for (const auto& entry : db.catalog().entries())
        if (entry.isLinkedTable() && wanted(choices, entry.name))
            script.statement("-- linked table " + bracketed(entry.name) + " = " + bracketed(entry.foreignName) + " in '" +
                             entry.database + "'" + (entry.connect.empty() ? "" : " [" + entry.connect + "]"));
}

bool isSystemTable(const jet::Catalog& catalog, const std::string& name) {
    const jet::CatalogEntry* e = catalog.find(name, jet::object_type::Table);
    return e && e->isSystem();
}

// With one table chosen: the relationships it is the foreign side of, so its script is whole.
void writeRelationships(jet::Database& db, const JetScriptChoices& choices, JetScript& script) {
    auto rels = jet::readRelationships(db.context(), db.catalog());
    if (!rels.isOk()) return script.failure("relationships", rels.error());
    for (const auto& r : *rels) {
        bool system = isSystemTable(db.catalog(), r.foreignTable) || isSystemTable(db.catalog(), r.primaryTable);
        if ((system && !choices.system) || !wanted(choices, r.foreignTable)) continue;
        if (r.enforced()) script.statement(jet::foreignKeySql(r));
        else script.statement("-- relationship without referential integrity\n" + commentedOut(jet::foreignKeySql(r)));
    }
}

void writeQueries(jet::Database& db, const JetScriptChoices& choices, JetScript& script) {
    auto queries = jet::readStoredQueries(db.context(), db.catalog());
    if (!queries.isOk()) return script.failure("stored queries", queries.error());
    for (const auto& q : *queries) {
        if ((q.system && !choices.system) || !wanted(choices, q.name)) continue;
        if (!q.query.isOk()) script.failure("query " + bracketed(q.name), q.query.error());
        else script.statement(queryStatement(q));
    }
}

}  // namespace

void JetScript::statement(const std::string& sql) {
    bool comment = sql.rfind("--", 0) == 0;
    out_ << sql << (comment || (!sql.empty() && sql.back() == ';') ? "" : ";") << "\n\n";
}

void JetScript::failure(const std::string& what, const jet::Error& e) {
    std::cerr << "qrnl: " << what << ": " << engineMessage(e) << "\n";
    out_ << "-- " << what << ": " << e.description << "\n\n";
    failed_ = true;
}

void writeJetSchema(jet::Database& db, const JetScriptChoices& choices, JetScript& script) {
    if (choices.drop)
        for (const jet::CatalogEntry* t : db.catalog().tables(choices.system))
            if (wanted(choices, t->name)) script.statement("DROP TABLE " + bracketed(t->name));
    writeTables(db, choices, script);
    if (choices.relations) writeRelationships(db, choices, script);
    writeQueries(db, choices, script);
}

}  // namespace qrnl
