// qrnl schema FILE: the design of a database as a SQL script, in Jet SQL (the default; see
// jet_schema_script.h) or, with --dialect sqlite|postgres|mysql, the script of portable_schema.h
// for that database.
#include <iostream>

#include "cli/command.h"
#include "cli/jet_schema_script.h"
#include "cli/messages.h"
#include "cli/open_database.h"
#include "cli/portable_schema.h"
#include "jet/catalog/database.h"

namespace {

using qrnl::JetScript;

void printPortable(jet::Database& db, jet::csv::Dialect dialect, const qrnl::CommandArgs& args, JetScript& script) {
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
    JetScript script;
    if (*dialect != jet::csv::Dialect::Access) {
        printPortable(db, *dialect, args, script);
    } else {
        qrnl::JetScriptChoices choices;
        choices.system = withSystem;
        choices.drop = args.hasFlag("drop");
        choices.relations = !args.hasFlag("no-relations");
        qrnl::writeJetSchema(db, choices, script);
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
