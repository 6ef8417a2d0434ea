// The SQL qrnl writes for SQLite, checked by SQLite itself on every test file: the script of
// `qrnl schema --dialect sqlite` with the rows of `qrnl export --format insert` piped into
// sqlite3, and the database `qrnl convert` makes, must both hold every row the engine reads,
// value for value.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "cli/csv_format.h"
#include "cli/sql_dialect.h"
#include "jet/catalog/database.h"
#include "qrnl_process.h"
#include "testdata_helpers.h"

namespace {

namespace fs = std::filesystem;
using jet::ColumnType;

bool isNumeric(ColumnType t) {
    switch (t) {
        case ColumnType::Boolean: case ColumnType::Byte: case ColumnType::Integer: case ColumnType::Long:
        case ColumnType::Currency: case ColumnType::Single: case ColumnType::Double: case ColumnType::Numeric:
            return true;
        default: return false;
    }
}

std::string numberText(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

// One value in a form both sides reach: numbers to 15 significant digits, dates and GUIDs as
// our text, binary data as hexadecimal.
std::string engineField(const jet::ColumnDef& c, const jet::Value& v) {
    if (v.isNull()) return "<NULL>";
    std::string text;
    if (v.kind() == jet::ValueKind::Text) return v.asText();
    if (v.kind() == jet::ValueKind::Boolean) return v.asBoolean() ? "1" : "0";
    jet::csv::appendField(text, v);
    if (isNumeric(c.type)) return numberText(std::strtod(text.c_str(), nullptr));
    return text;
}

std::string sqliteField(const jet::ColumnDef& c, sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL: return "<NULL>";
        case SQLITE_BLOB: {
            auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, i));
            std::string hex;
            jet::csv::appendHex(hex, jet::Bytes(p, p + sqlite3_column_bytes(st, i)));
            return hex;
        }
        default:
            if (isNumeric(c.type)) return numberText(sqlite3_column_double(st, i));
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), size_t(sqlite3_column_bytes(st, i)));
    }
}

using Rows = std::vector<std::string>;

Rows engineRows(jet::Database& db, const jet::TableDef& t) {
    Rows rows;
    jet::TableCursor cursor = db.openCursor(t);
    while (cursor.next()) {
        std::string row;
        for (size_t i = 0; i < t.columns.size(); ++i) row += engineField(t.columns[i], cursor.values()[i]) + "\x1f";
        rows.push_back(row);
    }
    EXPECT_TRUE(cursor.status().isOk());
    std::sort(rows.begin(), rows.end());
    return rows;
}

Rows sqliteRows(sqlite3* db, const jet::TableDef& t) {
    Rows rows;
    std::string sql = "SELECT * FROM " + jet::csv::quoteName(jet::csv::Dialect::Sqlite, t.name);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << t.name << ": " << sqlite3_errmsg(db);
        return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (size_t i = 0; i < t.columns.size(); ++i) row += sqliteField(t.columns[i], st, int(i)) + "\x1f";
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void expectSameRows(const std::string& mdb, const std::string& sqlitePath) {
    auto db = jet::Database::open(mdb, "");
    ASSERT_TRUE(db.isOk()) << db.error().description;
    sqlite3* lite = nullptr;
    // A script without tables leaves no file behind: an empty database then.
    ASSERT_EQ(sqlite3_open_v2(sqlitePath.c_str(), &lite, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    for (const jet::CatalogEntry* entry : (*db)->catalog().tables(false)) {
        auto def = (*db)->tableDef(entry->name);
        ASSERT_TRUE(def.isOk()) << def.error().description;
        Rows ours = engineRows(**db, *def), theirs = sqliteRows(lite, *def);
        ASSERT_EQ(ours.size(), theirs.size()) << entry->name;
        auto [a, b] = std::mismatch(ours.begin(), ours.end(), theirs.begin());
        EXPECT_TRUE(a == ours.end()) << entry->name << "\n ours:   " << *a << "\n sqlite: " << *b;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(lite, "PRAGMA foreign_key_check", -1, &st, nullptr);
    EXPECT_NE(sqlite3_step(st), SQLITE_ROW) << "a foreign key without its row";
    sqlite3_finalize(st);
    sqlite3_close(lite);
}

bool hasSqlite3Shell() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

class SqliteRoundTrip : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (!qrnl::testdata::exists(GetParam())) GTEST_SKIP() << "no test data";
        if (!fs::exists(qrnl_process::binary())) GTEST_SKIP() << "qrnl is not built";
        if (qrnl::testdata::path(GetParam()).find("password") != std::string::npos) GTEST_SKIP() << "needs a password";
        dir_ = fs::temp_directory_path() / ("qrnl-sqlite-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::hash<std::string>{}(GetParam())));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    std::string mdb() const { return qrnl::testdata::path(GetParam()); }
    fs::path dir_;
};

TEST_P(SqliteRoundTrip, SchemaAndInsertsLoadIntoSqlite3) {
    if (!hasSqlite3Shell()) GTEST_SKIP() << "sqlite3 is not installed";
    const std::string db = (dir_ / "script.sqlite").string();
    std::string script = qrnl_process::quoted(qrnl_process::binary()) + " schema " + qrnl_process::quoted(mdb()) +
                         " --dialect sqlite";
    auto tables = qrnl_process::runSplit("tables " + qrnl_process::quoted(mdb()));
    ASSERT_EQ(tables.status, 0) << tables.err;
    std::string load = "{ " + script + ";";
    size_t from = 0;
    for (size_t nl; (nl = tables.out.find('\n', from)) != std::string::npos; from = nl + 1)
        load += " " + qrnl_process::quoted(qrnl_process::binary()) + " export " + qrnl_process::quoted(mdb()) + " " +
                qrnl_process::quoted(tables.out.substr(from, nl - from)) + " --format insert;";
    load += " } | sqlite3 -bail " + qrnl_process::quoted(db) + " 2>&1";
    FILE* p = popen(load.c_str(), "r");
    std::string messages;
    char buf[512];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) messages.append(buf, n);
    ASSERT_EQ(pclose(p), 0) << messages;
    expectSameRows(mdb(), db);
}

TEST_P(SqliteRoundTrip, ConvertMakesTheSameRows) {
    const std::string db = (dir_ / "convert.sqlite").string();
    auto r = qrnl_process::runSplit("convert " + qrnl_process::quoted(mdb()) + " " + qrnl_process::quoted(db));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(db + ".qrnl-partial"));
    expectSameRows(mdb(), db);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, SqliteRoundTrip, ::testing::ValuesIn(qrnl::testdata::mdbFilesOrPlaceholder()),
                         qrnl::testdata::fileParamName);

}  // namespace
