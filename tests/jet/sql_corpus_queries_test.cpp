// Every stored select, union and crosstab query of every test database runs to its last row,
// both as written and read through FROM like a table. Parameters a query declares get Null.
#include <gtest/gtest.h>

#include <string>

#include "jet/catalog/stored_query_source.h"
#include "jet/sql/database_source.h"
#include "jet/sql/executor.h"
#include "jet/catalog/database.h"
#include "testdata_helpers.h"

namespace {

// Queries that Jet could not run either, with the reason. A file matches when its path contains
// `file`.
struct Exception {
    const char* file;
    const char* query;
    const char* reason;
};
constexpr const char* kGone = "reads a table or query the file no longer has";
constexpr const char* kAsks = "names a value Access supplies (a form control or a report's link field): Jet asks for it";
const Exception kJustified[] = {
    {"ymgw0867_", "クエリ1", kGone}, {"ymgw0867_", "クエリ2", kGone}, {"ymgw0867_", "クエリ3", kGone},
    {"ymgw0867_", "クエリ4", kGone}, {"ymgw0867_", "~sq_fシフトコード", kGone},
    {"Northwind_ja", "~sq_c~tmp_UpsizingObject~sq_c仕入先コード", kGone},
    {"Northwind_ja", "~sq_c~tmp_UpsizingObject~sq_c社員コード", kGone},
    {"Northwind_ja", "~sq_c~tmp_UpsizingObject~sq_c商品コード", kGone},
    {"Northwind_ja", "~sq_c~tmp_UpsizingObject~sq_c商品区分", kGone},
    {"Northwind_ja", "~sq_c~tmp_UpsizingObject~sq_c区分コード", kGone},
    {"Northwind_ja", "~sq_c~tmp_UpsizingObject~sq_c得意先コード", kGone},
    {"Northwind_ja", "~sq_d~tmp_UpsizingObject~sq_d年次売上高サブレポート", kAsks},
    {"Northwind_ja", "~sq_d年次売上高~sq_d年次売上高サブレポート", kAsks},
    {"Northwind_ja", "納品書フィルタ", kAsks},
    {"northwind.mdb", "Invoices Filter", kAsks},
    {"northwind.mdb", "~sq_dSales by Year~sq_dSales by Year Subreport", kAsks},
    {"northwind.mdb", "Query1", "adds text that is not a number to a number (+ Products.SupplierID): a type mismatch"},
    {"queryTest", "UnionQuery", "its SELECTs have no FROM, so Jet asks for Table1.col1 and the others as parameters"},
    {"queryTest", "CrosstabQuery", "has an aggregate in WHERE, which Jet refuses"},
};

bool justified(const std::string& file, const std::string& query) {
    for (const auto& e : kJustified)
        if (file.find(e.file) != std::string::npos && query == e.query) return true;
    return false;
}

bool returnsRows(jet::QueryType type) {
    return type == jet::QueryType::Select || type == jet::QueryType::Union || type == jet::QueryType::Crosstab;
}

// Runs a statement to its end; the error text, or empty when it ran.
std::string drain(jet::sql::SqlCatalog& catalog, const std::string& sql, const jet::sql::QueryParameters& params,
                  size_t& rows) {
    auto cursor = jet::sql::openQuery(catalog, sql, params);
    if (!cursor.isOk()) return cursor.error().description;
    jet::sql::Row row;
    rows = 0;
    while (true) {
        if (!(*cursor)->next(row)) return (*cursor)->status().isOk() ? "" : (*cursor)->status().error().description;
        if (row.size() != (*cursor)->columns().size()) return "row width differs from the columns";
        ++rows;
    }
}

TEST(SqlCorpus, EveryStoredRowQueryRuns) {
    auto files = qrnl::testdata::mdbFiles();
    if (files.empty()) GTEST_SKIP() << "test databases not found under " << qrnl::testdata::root();
    size_t ran = 0;
    for (const auto& file : files) {
        auto db = jet::Database::open(qrnl::testdata::path(file));
        if (!db.isOk()) continue;  // password-protected and deliberately damaged files have their own tests
        auto queries = jet::readStoredQueries((*db)->context(), (*db)->catalog());
        ASSERT_TRUE(queries.isOk()) << file << ": " << queries.error().description;
        jet::sql::DatabaseSource source(**db);
        for (const auto& q : *queries) {
            if (!q.query.isOk() || !returnsRows(q.query->type)) continue;
            std::string key = file + "|" + q.name;
            if (justified(file, q.name)) {
                // Still a clean error, never a crash or a half-read result.
                size_t rows = 0;
                EXPECT_NE(drain(source, q.query->sql, {}, rows), "") << key << " now runs: drop its exception";
                continue;
            }
            jet::sql::QueryParameters params;
            for (const auto& p : q.query->parameters) params.named.emplace_back(p.name, jet::Value());
            size_t direct = 0, viaFrom = 0;
            std::string error = drain(source, q.query->sql, params, direct);
            EXPECT_EQ(error, "") << key << "\n" << q.query->sql;
            std::string bracketed = "SELECT * FROM [" + q.name + "]";
            error = drain(source, bracketed, params, viaFrom);
            EXPECT_EQ(error, "") << key << " through FROM";
            EXPECT_EQ(direct, viaFrom) << key;
            ++ran;
        }
    }
    EXPECT_GT(ran, 20u);
}

}  // namespace
