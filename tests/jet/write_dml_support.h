#pragma once
// Running row statements on copies of the shared test databases and reading the results back
// through our own reader, the index checker and mdb-export.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "jet/check/table_index_check.h"
#include "jet/expr/conversions.h"
#include "jet/sql/database_source.h"
#include "jet/sql/dml_execute.h"
#include "jet/sql/executor.h"
#include "jet/catalog/database.h"
#include "testdata_helpers.h"

namespace dmltest {

inline std::string fileBytes(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    std::string out;
    if (!in) return out;
    char buffer[1 << 16];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, in.get())) out.append(buffer, n);
    return out;
}

// Runs one statement on a database opened for writing just for it.
inline jet::Result<int64_t> run(const std::string& path, const std::string& sql,
                                const jet::sql::QueryParameters& params = {}) {
    auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
    if (!db.isOk()) return db.error();
    return jet::sql::executeRowStatement(**db, sql, params);
}

// A statement that must change `affected` records, and a query whose result shows what it did.
struct StatementCase {
    const char* statement;
    int64_t affected;
    const char* check;
    const char* expected;
};

// Runs each case on its own fresh copy of `relative`.
inline void expectEachOnACopy(const std::string& relative, std::initializer_list<StatementCase> cases);

// A query's rows through our reader: rows joined by " | ", values by ",", Null as NULL.
inline std::string query(const std::string& path, const std::string& sql,
                         const jet::sql::QueryParameters& params = {}) {
    auto db = jet::Database::open(path);
    if (!db.isOk()) return "open failed: " + db.error().description;
    jet::sql::DatabaseSource source(**db);
    auto cursor = jet::sql::openQuery(source, sql, params);
    if (!cursor.isOk()) return "query failed: " + cursor.error().description;
    std::string out;
    jet::sql::Row row;
    for (bool first = true;; first = false) {
        if (!(*cursor)->next(row)) {
            if (!(*cursor)->status().isOk()) return out + " read failed: " + (*cursor)->status().error().description;
            break;
        }
        if (!first) out += " | ";
        for (size_t i = 0; i < row.size(); ++i)
            out += (i ? "," : "") + (row[i].isNull() ? std::string("NULL") : jet::sql::toText(row[i]));
    }
    return out;
}

inline void expectEachOnACopy(const std::string& relative, std::initializer_list<StatementCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        std::string path = qrnl::testdata::copyToTemp(relative);
        auto affected = run(path, c.statement);
        ASSERT_TRUE(affected.isOk()) << affected.error().description;
        EXPECT_EQ(*affected, c.affected);
        EXPECT_EQ(query(path, c.check), c.expected);
    }
}

// Problems the index checker finds in one table (empty when every index matches the rows).
inline std::string indexProblems(const std::string& path, const std::string& table) {
    auto db = jet::Database::open(path);
    if (!db.isOk()) return db.error().description;
    auto def = (*db)->tableDef(table);
    if (!def.isOk()) return def.error().description;
    auto result = jet::index::checkTable(**db, *def);
    if (!result.isOk()) return result.error().description;
    std::string problems;
    for (const auto& index : result->indexes)
        for (const auto& p : index.problems) problems += index.name + ": " + p + "\n";
    return problems;
}

// mdb-export's CSV of a table (without the header), or empty when mdbtools is missing.
inline std::string mdbExport(const std::string& path, const std::string& table) {
    std::string command = "mdb-export -H '" + path + "' '" + table + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return out;
}

}  // namespace dmltest
