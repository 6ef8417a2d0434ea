// qrnl schema FILE: the design of a database as a SQL script. In Jet SQL (the default) it has
// CREATE TABLE and CREATE INDEX for every local table, ALTER TABLE … FOREIGN KEY for every
// enforced relationship, CREATE VIEW / CREATE PROCEDURE for every stored query; what Jet SQL
// cannot create (linked tables, relationships without integrity, data-definition and
// pass-through queries) appears as "--" comment lines, so running the script never runs them.
// With --dialect sqlite|postgres|mysql it is the script of portable_schema.h for that database.
#include <iostream>
#include <sstream>

#include "cli/command.h"
#include "cli/messages.h"
#include "cli/open_database.h"
#include "cli/portable_schema.h"
#include "cli/schema_facts.h"
#include "jet/catalog/lvprop_source.h"
#include "jet/catalog/relationship_source.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/catalog/database.h"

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

class Script {
public:
    void statement(const std::string& sql) {
        bool comment = sql.rfind("--", 0) == 0;
        out_ << sql << (comment || (!sql.empty() && sql.back() == ';') ? "" : ";") << "\n\n";
    }
    void failure(const std::string& what, const jet::Error& e) {
        std::cerr << "qrnl: " << what << ": " << e.description << "\n";
        out_ << "-- " << what << ": " << e.description << "\n\n";
        failed_ = true;
    }
    bool failed() const { return failed_; }
    void failed(bool f) { failed_ = failed_ || f; }
    std::string text() const { return out_.str(); }

private:
    std::ostringstream out_;
    bool failed_ = false;
};

void writeTables(jet::Database& db, bool withSystem, Script& script) {
    const jet::JetVersion version = db.format().version;
    for (const jet::CatalogEntry* entry : db.catalog().tables(withSystem)) {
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
        if (entry.isLinkedTable())
            script.statement("-- linked table " + bracketed(entry.name) + " = " + bracketed(entry.foreignName) + " in '" +
                             entry.database + "'" + (entry.connect.empty() ? "" : " [" + entry.connect + "]"));
}

bool isSystemTable(const jet::Catalog& catalog, const std::string& name) {
    const jet::CatalogEntry* e = catalog.find(name, jet::object_type::Table);
    return e && e->isSystem();
}

void writeRelationships(jet::Database& db, bool withSystem, Script& script) {
    auto rels = jet::readRelationships(db.context(), db.catalog());
    if (!rels.isOk()) return script.failure("relationships", rels.error());
    for (const auto& r : *rels) {
        bool system = isSystemTable(db.catalog(), r.foreignTable) || isSystemTable(db.catalog(), r.primaryTable);
        if (system && !withSystem) continue;
        if (r.enforced()) script.statement(jet::foreignKeySql(r));
        else script.statement("-- relationship without referential integrity\n" + commentedOut(jet::foreignKeySql(r)));
    }
}

void writeQueries(jet::Database& db, bool withSystem, Script& script) {
    auto queries = jet::readStoredQueries(db.context(), db.catalog());
    if (!queries.isOk()) return script.failure("stored queries", queries.error());
    for (const auto& q : *queries) {
        if (q.system && !withSystem) continue;
        if (!q.query.isOk()) script.failure("query " + bracketed(q.name), q.query.error());
        else script.statement(queryStatement(q));
    }
}

void printPortable(jet::Database& db, jet::csv::Dialect dialect, const qrnl::CommandArgs& args, Script& script) {
    int failures = 0;
    qrnl::DatabaseDesign design = qrnl::readDesign(db, args.hasFlag("system"), failures);
    qrnl::SchemaChoices choices;
    choices.drop = args.hasFlag("drop");
    choices.relations = !args.hasFlag("no-relations");
    qrnl::SchemaStatements s = qrnl::planSchema(design, qrnl::SchemaDialect(dialect, db.format().version), choices);
    for (const auto& group : {s.prologue, s.tables, s.indexes, s.foreignKeys}) {
        for (const auto& sql : group) script.statement(sql);
    }
    for (const auto& v : s.views) script.statement(v.sql);
    for (const auto& sql : s.epilogue) script.statement(sql);
    for (const auto& note : s.notes) script.statement("-- " + note);
    if (failures) script.failed(true);
}

int runSchema(const qrnl::CommandArgs& args) {
    if (args.positional.size() != 1) return qrnl::usageError(args);
    auto dialect = jet::csv::dialectNamed(args.option("dialect", "access"));
    if (!dialect) return qrnl::usageError(args, "--dialect: " + args.option("dialect"));
    auto session = qrnl::openForReading(args, args.positional[0]);
    if (!session.isOk()) return qrnl::fail(session.error().description);
    jet::Database& db = *session->db;
    const bool withSystem = args.hasFlag("system");
    Script script;
    if (*dialect != jet::csv::Dialect::Access) {
        printPortable(db, *dialect, args, script);
    } else {
        if (args.hasFlag("drop"))
            for (const jet::CatalogEntry* t : db.catalog().tables(withSystem)) script.statement("DROP TABLE " + bracketed(t->name));
        writeTables(db, withSystem, script);
        if (!args.hasFlag("no-relations")) writeRelationships(db, withSystem, script);
        writeQueries(db, withSystem, script);
    }
    std::cout << script.text();
    std::cout.flush();
    return script.failed() || !std::cout ? 1 : 0;
}

const qrnl::RegisterCommand kSchema(qrnl::Command{
    "schema", "schema FILE [--dialect access|sqlite|postgres|mysql] [--drop] [--no-relations] [--system]", {"dialect"},
    runSchema, {"データベースの設計を SQL で書く", "write the database's design as SQL"},
    {"  --dialect D       access(既定、Jet SQL) sqlite postgres mysql\n"
     "  --drop            作る前に DROP TABLE を書く\n"
     "  --no-relations    リレーションシップ(外部キー)を書かない\n"
     "  --system          システム表も含める\n",
     "  --dialect D       access (default, Jet SQL) sqlite postgres mysql\n"
     "  --drop            DROP each table before creating it\n"
     "  --no-relations    leave relationships (foreign keys) out\n"
     "  --system          include the system tables\n"},
    std::vector<std::string>{"drop", "no-relations", "system"}});

}  // namespace
