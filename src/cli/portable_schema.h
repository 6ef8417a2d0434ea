#pragma once
// A database's design, read once, and the statements that make it again in SQLite, PostgreSQL or
// MySQL, in the order a load needs them: tables first, rows (by the caller), then indexes,
// foreign keys and views. What does not carry over is listed for the report, never dropped
// silently.
#include <string>
#include <vector>

#include "cli/schema_dialect.h"
#include "jet/catalog/database.h"

namespace qrnl {

struct DatabaseDesign {
    std::vector<TableDesign> tables;
    std::vector<jet::Relationship> relationships;  // between the tables above
    struct View {
        std::string name;
        std::string sql;  // Jet SQL
    };
    std::vector<View> views;         // select queries without parameters
    std::vector<std::string> otherQueries;  // the stored queries that are no views
    std::vector<std::string> notes;  // what is not carried over, and why
};

// Local tables (system tables too when asked), relationships, views. Failures reading a part
// become notes and are counted in `failures`.
DatabaseDesign readDesign(jet::Database& db, bool withSystem, int& failures);

struct SchemaChoices {
    bool drop = false;       // DROP … IF EXISTS before each CREATE
    bool relations = true;   // foreign keys
    bool views = true;
};

struct SchemaStatements {
    std::vector<std::string> prologue;  // settings and drops
    std::vector<std::string> tables;
    std::vector<std::string> indexes;
    std::vector<std::string> foreignKeys;  // PostgreSQL and MySQL: added after the rows
    struct View {
        std::string name;
        std::string sql;  // CREATE VIEW …
    };
    std::vector<View> views;              // readers after the views they read
    std::vector<std::string> epilogue;
    std::vector<std::string> notes;
};

SchemaStatements planSchema(const DatabaseDesign& design, const SchemaDialect& dialect, const SchemaChoices& choices);

}  // namespace qrnl
