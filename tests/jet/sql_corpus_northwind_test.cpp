// Northwind's stored queries against answers worked out independently: the tables were loaded
// into SQLite from mdb-export output and the same questions asked there in SQLite's SQL (CCur as
// round(x, 4), Jet's date ranges on date(x)). Sums are compared in whole units: mdb-export prints
// the Single discounts as short decimals, which moves CCur's rounding by a cent here and there.
#include <gtest/gtest.h>

#include "jet/sql/database_source.h"
#include "jet/catalog/database.h"
#include "sql_query_fixture.h"
#include "testdata_helpers.h"

namespace {

struct Answer {
    const char* sql;
    const char* expected;
};

TEST(SqlCorpusNorthwind, StoredQueriesAgreeWithSqlite) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    auto db = jet::Database::open(qrnl::testdata::path("mdb/jet4/northwind.mdb"));
    ASSERT_TRUE(db.isOk()) << db.error().description;
    jet::sql::DatabaseSource source(**db);
    const Answer answers[] = {
        {"SELECT Count(*) AS n, Format(Sum(Subtotal), '0') AS s FROM [Order Subtotals]", "n,s\n830,1265793"},
        {"SELECT Count(*) AS n, Format(Sum(ExtendedPrice), '0') AS s FROM [Order Details Extended]",
         "n,s\n2155,1265793"},
        {"SELECT Count(*) AS n FROM [Products Above Average Price]", "n\n25"},
        {"SELECT Count(*) AS n FROM [Quarterly Orders]", "n\n86"},
        {"SELECT Count(*) AS n FROM [Products by Category]", "n\n68"},
        {"SELECT Count(*) AS n FROM [Alphabetical List of Products]", "n\n68"},
        {"SELECT Count(*) AS n FROM [Customers and Suppliers by City]", "n\n120"},
        {"SELECT Count(*) AS n, Format(Sum(ProductSales), '0') AS s FROM [Sales by Category]", "n,s\n77,617085"},
        {"SELECT Count(*) AS n, Format(Sum(SaleAmount), '0') AS s FROM [Sales Totals by Amount]", "n,s\n66,291027"},
        {"SELECT Count(*) AS n, Format(Sum(Subtotal), '0') AS s FROM [Summary of Sales by Quarter]",
         "n,s\n809,1239856"},
        {"SELECT Count(*) AS n, Format(Sum(ProductSales), '0') AS s FROM [Product Sales for 1997]", "n,s\n286,608847"},
        {"SELECT CategoryName, Format(CategorySales, '0') AS s FROM [Category Sales for 1997]",
         "CategoryName,s\nBeverages,102074\nCondiments,55278\nConfections,80894\nDairy Products,114750\n"
         "Grains/Cereals,55949\nMeat/Poultry,81338\nProduce,53020\nSeafood,65544"},
        {"SELECT Count(*) AS n, Format(Sum([Qtr 1]), '0') AS q1 FROM [Quarterly Orders by Product]", "n,q1\n947,138289"},
    };
    for (const auto& a : answers) EXPECT_EQ(sqltest::run(source, a.sql), a.expected) << a.sql;
}

}  // namespace
