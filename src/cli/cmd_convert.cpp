// qrnl convert FILE.mdb OUT.sqlite: the whole database as a new SQLite database — tables, rows,
// indexes, foreign keys, and the views whose SQL translates — with a report of what did not.
// qrnl convert FILE.mdb OUT.sql --dialect postgres|mysql: the same as a dump psql or mysql loads
// ("-" for standard output). Rows stream from the engine to the target, so memory stays flat.
// The target appears only when complete: it is written beside itself and renamed at the end.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/command.h"
#include "cli/fd_output.h"
#include "cli/messages.h"
#include "cli/open_database.h"
#include "cli/portable_schema.h"
#include "cli/record_format.h"
#include "cli/sqlite_target.h"

namespace {

using jet::csv::Dialect;

struct Report {
    size_t tables = 0, indexes = 0, foreignKeys = 0, views = 0;
    uint64_t rows = 0;
    std::vector<std::string> leftOut;
    bool failed = false;

    void print(std::ostream& out) const {
        out << qrnl::say("変換しました: ", "converted: ") << tables << qrnl::say(" 表, ", " tables, ") << rows
            << qrnl::say(" 行, 索引 ", " rows, ") << indexes << qrnl::say(", 外部キー ", " indexes, ") << foreignKeys
            << qrnl::say(", ビュー ", " foreign keys, ") << views << qrnl::say("", " views") << "\n";
        for (const auto& note : leftOut) out << qrnl::say("移せなかったもの: ", "not converted: ") << note << "\n";
    }
};

// A name beside the target, in its folder, that the finished file is renamed from.
std::string workingPath(const std::string& target) { return target + ".qrnl-partial"; }

jet::Status toSqlite(jet::Database& db, const qrnl::DatabaseDesign& design, const qrnl::SchemaStatements& plan,
                     const std::string& path, Report& report) {
    qrnl::SqliteTarget target;
    if (auto s = target.open(path); !s) return s;
    for (const auto& sql : plan.prologue)
        if (auto s = target.execute(sql); !s) return s;
    for (size_t i = 0; i < design.tables.size(); ++i) {
        const jet::TableDef& table = design.tables[i].def;
        if (auto s = target.execute(plan.tables[i]); !s) return jet::Error(s.error().number, table.name + ": " + s.error().description);
        if (auto s = target.copyRows(db, table, report.rows); !s)
            return jet::Error(s.error().number, table.name + ": " + s.error().description);
        ++report.tables;
    }
    for (const auto& sql : plan.indexes) {
        if (auto s = target.execute(sql); !s) report.leftOut.push_back(sql + ": " + s.error().description);
        else ++report.indexes;
    }
    for (const auto& v : plan.views) {
        // SQLite checks a view's names only when it is read: read it once, and drop what fails.
        jet::Status made = target.execute(v.sql);
        if (made) made = target.execute("SELECT * FROM " + jet::csv::quoteName(Dialect::Sqlite, v.name) + " LIMIT 0");
        if (made) ++report.views;
        else {
            (void)target.execute("DROP VIEW IF EXISTS " + jet::csv::quoteName(Dialect::Sqlite, v.name));
            report.leftOut.push_back("view " + v.name + ": " + made.error().description);
        }
    }
    return target.close();
}

// Identity columns continue after the highest number loaded.
std::vector<std::string> restartIdentities(const qrnl::DatabaseDesign& design) {
    std::vector<std::string> out;
    for (const auto& t : design.tables)
        for (const auto& c : t.def.columns)
            if (c.isAutoNumber()) {
                std::string table = jet::csv::quoteName(Dialect::Postgres, t.def.name);
                std::string column = jet::csv::quoteName(Dialect::Postgres, c.name);
                std::string literal;
                jet::csv::appendLiteral(literal, Dialect::Postgres, jet::Value::text(table));
                std::string col;
                jet::csv::appendLiteral(col, Dialect::Postgres, jet::Value::text(c.name));
                out.push_back("SELECT setval(pg_get_serial_sequence(" + literal + ", " + col + "), COALESCE(MAX(" + column +
                              "), 0) + 1, false) FROM " + table);
            }
    return out;
}

jet::Status toDump(jet::Database& db, const qrnl::DatabaseDesign& design, const qrnl::SchemaStatements& plan,
                   Dialect dialect, int fd, Report& report) {
    jet::csv::FdOutput out(fd);
    auto statement = [&](const std::string& sql) {
        out.buffer() += sql + ";\n";
        out.maybeFlush();
    };
    out.buffer() += "-- qrnl convert " + std::string(jet::csv::dialectName(dialect)) + "\n";
    for (const auto& sql : plan.prologue) statement(sql);
    statement(dialect == Dialect::Mysql ? "START TRANSACTION" : "BEGIN");
    jet::csv::ExportOptions options = jet::csv::ExportOptions::forFormat(jet::csv::OutputFormat::Insert);
    options.dialect = dialect;
    options.transaction = false;
    options.rowsPerInsert = 500;
    for (size_t i = 0; i < design.tables.size(); ++i) {
        const jet::TableDef& table = design.tables[i].def;
        out.buffer() += "\n";
        statement(plan.tables[i]);
        std::vector<std::string> names;
        for (const auto& c : table.columns) names.push_back(c.name);
        jet::csv::RecordFormatter rows(options, table.name, names);
        jet::TableCursor cursor = db.openCursor(table);
        while (cursor.next()) {
            rows.record(out.buffer(), cursor.values());
            out.maybeFlush();
            ++report.rows;
        }
        rows.end(out.buffer());
        if (!cursor.status()) return jet::Error(cursor.status().error().number, table.name + ": " + cursor.status().error().description);
        ++report.tables;
    }
    out.buffer() += "\n";
    for (const auto& sql : plan.indexes) statement(sql), ++report.indexes;
    for (const auto& sql : plan.foreignKeys) statement(sql), ++report.foreignKeys;
    if (dialect == Dialect::Postgres)
        for (const auto& sql : restartIdentities(design)) statement(sql);
    statement("COMMIT");
    // Each view on its own after the rows are committed: a view the server refuses costs only itself.
    for (const auto& v : plan.views) statement(v.sql), ++report.views;
    for (const auto& sql : plan.epilogue) statement(sql);
    for (const auto& note : report.leftOut) out.buffer() += "-- not converted: " + note + "\n";
    return out.flush();
}

int runConvert(const qrnl::CommandArgs& args) {
    if (args.positional.size() != 2) return qrnl::usageError(args);
    const std::string source = args.positional[0], target = args.positional[1];
    auto dialect = jet::csv::dialectNamed(args.option("dialect", "sqlite"));
    if (!dialect || *dialect == Dialect::Access) return qrnl::usageError(args, "--dialect: " + args.option("dialect"));
    const bool toStdout = target == "-" && *dialect != Dialect::Sqlite;
    std::error_code ec;
    if (!toStdout && std::filesystem::exists(target, ec) && !args.hasFlag("force"))
        return qrnl::fail(target + qrnl::say(" はもうあります (--force で置き換えます)", " exists already (--force replaces it)"));

    auto session = qrnl::openForReading(args, source);
    if (!session.isOk()) return qrnl::fail(session.error().description);
    jet::Database& db = *session->db;
    int failures = 0;
    qrnl::DatabaseDesign design = qrnl::readDesign(db, false, failures);
    qrnl::SchemaChoices choices;
    choices.relations = !args.hasFlag("no-relations");
    choices.views = !args.hasFlag("no-views");
    qrnl::SchemaStatements plan = qrnl::planSchema(design, qrnl::SchemaDialect(*dialect, db.format().version), choices);
    Report report;
    report.leftOut = plan.notes;

    const std::string partial = toStdout ? "" : workingPath(target);
    std::filesystem::remove(partial, ec);
    jet::Status done;
    if (*dialect == Dialect::Sqlite) {
        done = toSqlite(db, design, plan, partial, report);
        if (choices.relations) report.foreignKeys = design.relationships.size();  // made with their tables
    } else {
        int fd = toStdout ? STDOUT_FILENO : ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) return qrnl::fail(partial + ": " + std::strerror(errno));
        done = toDump(db, design, plan, *dialect, fd, report);
        if (!toStdout && ::close(fd) != 0 && done) done = jet::Error(jet::err::Io, partial + ": " + std::strerror(errno));
    }
    if (done && !toStdout) {
        std::filesystem::rename(partial, target, ec);
        if (ec) done = jet::Error(jet::err::Io, target + ": " + ec.message());
    }
    if (!done) {
        if (!toStdout) std::filesystem::remove(partial, ec);
        return qrnl::fail(done.error().description);
    }
    report.print(toStdout ? std::cerr : std::cout);
    return failures ? 1 : 0;
}

const qrnl::RegisterCommand kConvert(qrnl::Command{
    "convert", "convert FILE OUT.sqlite | convert FILE OUT.sql --dialect postgres|mysql", {"dialect"}, runConvert,
    {"データベースを SQLite のデータベースか PostgreSQL/MySQL のダンプにする",
     "convert the database into a SQLite database or a PostgreSQL/MySQL dump"},
    {"  --dialect D       sqlite(既定) postgres mysql (OUT が - なら標準出力)\n"
     "  --force           OUT があれば置き換える\n"
     "  --no-relations    外部キーを作らない\n"
     "  --no-views        ビューを作らない\n",
     "  --dialect D       sqlite (default) postgres mysql (OUT - is standard output)\n"
     "  --force           replace OUT when it exists\n"
     "  --no-relations    no foreign keys\n"
     "  --no-views        no views\n"},
    std::vector<std::string>{"force", "no-relations", "no-views"}});

}  // namespace
