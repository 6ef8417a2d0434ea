// Stored queries of real files, rebuilt and compared with the text Access shows for them.
#include <gtest/gtest.h>

#include <map>

#include "index_fixture.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/catalog/database.h"

namespace {

using Expected = std::map<std::string, std::string>;

// Opens a file under the test data directory. On failure it records a non-fatal expectation with
// the error description and returns nullptr, so the caller can stop with ASSERT_NE.
std::unique_ptr<jet::Database> openDb(const std::string& relative) {
    auto db = jet::Database::open(index_test::mdbPath(relative).string());
    EXPECT_TRUE(db.isOk()) << relative << ": " << (db.isOk() ? "" : db.error().description);
    return db.isOk() ? std::move(*db) : nullptr;
}

// Reads every stored query once and indexes the queries by name. If the read fails, the
// expectation fails and the map is empty, so later lookups report the query as missing. Queries
// are moved out of the result; if a name repeats, emplace keeps the first.
std::map<std::string, jet::CatalogStoredQuery> queriesOf(jet::Database& db) {
    auto all = jet::readStoredQueries(db.context(), db.catalog());
    EXPECT_TRUE(all.isOk()) << (all.isOk() ? "" : all.error().description);
    std::map<std::string, jet::CatalogStoredQuery> byName;
    if (all.isOk())
        for (auto& q : *all) byName.emplace(q.name, std::move(q));
    return byName;
}

// For each expected name, the query must exist and must have rebuilt. Its SQL is then compared
// exactly, including the CRLF line breaks and the final semicolon. Queries in the file that are
// not listed are not checked.
void expectQueries(const std::string& file, const Expected& expected) {
    auto db = openDb(file);
    ASSERT_NE(db, nullptr);
    auto queries = queriesOf(*db);
    for (const auto& [name, sql] : expected) {
        auto it = queries.find(name);
        ASSERT_NE(it, queries.end()) << file << ": no query " << name;
        // query holds its own result, so one stored query can fail to rebuild while the list as a
        // whole reads fine. This ASSERT stops before a failed query is dereferenced.
        ASSERT_TRUE(it->second.query.isOk()) << name << ": " << it->second.query.error().description;
        EXPECT_EQ(it->second.query->sql, sql) << file << " / " << name;
    }
}

// The expected text covers select, delete, append, update, make-table, crosstab, pass-through and
// data-definition queries. Each entry keeps its own bracket, parenthesis and spacing style, so a
// rebuild that normalised them would fail.
const Expected kQueryTestFile = {
    {"SelectQuery",
     "SELECT DISTINCT Table1.*, Table2.col1, Table2.col2, Table3.col3\r\n"
     "FROM (Table1 LEFT JOIN Table3 ON Table1.col1 = Table3.col1) INNER JOIN Table2 ON (Table3.col1 = Table2.col1) "
     "AND (Table3.col1 = Table2.col2)\r\n"
     "WHERE (((Table2.col2)=\"foo\" Or (Table2.col2) In (\"buzz\",\"bazz\")))\r\n"
     "ORDER BY Table2.col1;"},
    {"DeleteQuery",
     "DELETE Table1.col1, Table1.col2, Table1.col3\r\nFROM Table1\r\nWHERE (((Table1.col1)>\"blah\"));"},
    {"AppendQuery",
     "INSERT INTO Table3 ( col2, col2, col3 )\r\nSELECT [Table1].[col2], [Table2].[col2], [Table2].[col3]\r\n"
     "FROM Table3, Table1 INNER JOIN Table2 ON [Table1].[col1]=[Table2].[col1];"},
    {"UpdateQuery",
     "PARAMETERS [User Name] Text ( 255 );\r\n"
     "UPDATE Table1 SET Table1.col1 = \"foo\", Table1.col2 = [Table2].[col3], [Table2].[col1] = [User Name]\r\n"
     "WHERE ((([Table2].[col1]) Is Not Null));"},
    {"MakeTableQuery",
     "SELECT Max(Table2.col1) AS MaxOfcol1, Table2.col2, Table3.col2 INTO Table4\r\n"
     "FROM (Table2 INNER JOIN Table1 ON Table2.col1 = Table1.col2) RIGHT JOIN Table3 ON Table1.col2 = Table3.col3\r\n"
     "GROUP BY Table2.col2, Table3.col2\r\n"
     "HAVING (((Max(Table2.col1))=\"buzz\") AND ((Table2.col2)<>\"blah\"));"},
    {"CrosstabQuery",
     "TRANSFORM Count([Table2].[col2]) AS CountOfcol2\r\n"
     "SELECT Table2_1.col1, [Table2].[col3], Avg(Table2_1.col2) AS AvgOfcol2\r\n"
     "FROM (Table1 INNER JOIN Table2 ON [Table1].[col1]=[Table2].[col1]) INNER JOIN Table2 AS Table2_1 ON "
     "[Table2].[col1]=Table2_1.col3\r\n"
     "WHERE ((([Table1].[col1])>\"10\") And ((Table2_1.col1) Is Not Null) And ((Avg(Table2_1.col2))>\"10\"))\r\n"
     "GROUP BY Table2_1.col1, [Table2].[col3]\r\nORDER BY [Table2].[col3]\r\nPIVOT [Table1].[col1];"},
    {"PassthroughQuery", "ALTER TABLE Table4 DROP COLUMN col5;"},
    {"DataDefinitionQuery", "CREATE TABLE Table5 (col1 CHAR, col2 CHAR);"},
};

// SKIP_WITHOUT_TESTDATA skips the test when the data files are absent. The later file holds the
// same queries plus a union query, so its map starts as a copy of the first and gains that one
// entry.
TEST(StoredQueryFiles, QueryTestFilesOfBothVersions) {
    SKIP_WITHOUT_TESTDATA();
    expectQueries("jet3/queryTestV1997.mdb", kQueryTestFile);
    Expected jet4 = kQueryTestFile;
    jet4["UnionQuery"] =
        "Select Table1.col1, Table1.col2\r\nwhere Table1.col1 = \"foo\"\r\nUNION\r\nSelect Table2.col1, Table2.col2\r\n"
        "UNION ALL Select Table3.col1, Table3.col2\r\nwhere Table3.col3 > \"blah\";";
    expectQueries("jet4/queryTestV2000.mdb", jet4);
}

// Covers TOP, a subquery in WHERE, PARAMETERS, DISTINCTROW, date literals between # signs, nested
// function calls, and a crosstab whose PIVOT lists fixed column headings.
TEST(StoredQueryFiles, NorthwindQueries) {
    SKIP_WITHOUT_TESTDATA();
    expectQueries("jet4/northwind.mdb", {
        {"Ten Most Expensive Products",
         "SELECT TOP 10 Products.ProductName AS TenMostExpensiveProducts, Products.UnitPrice\r\nFROM Products\r\n"
         "ORDER BY Products.UnitPrice DESC;"},
        {"Products Above Average Price",
         "SELECT Products.ProductName, Products.UnitPrice\r\nFROM Products\r\n"
         "WHERE (((Products.UnitPrice)>(SELECT AVG([UnitPrice]) From Products)))\r\n"
         "ORDER BY Products.UnitPrice DESC;"},
        {"Employee Sales by Country",
         "PARAMETERS [Beginning Date] DateTime, [Ending Date] DateTime;\r\n"
         "SELECT DISTINCTROW Employees.Country, Employees.LastName, Employees.FirstName, Orders.ShippedDate, "
         "Orders.OrderID, [Order Subtotals].Subtotal AS SaleAmount\r\n"
         "FROM Employees INNER JOIN (Orders INNER JOIN [Order Subtotals] ON Orders.OrderID=[Order Subtotals].OrderID) "
         "ON Employees.EmployeeID=Orders.EmployeeID\r\n"
         "WHERE (((Orders.ShippedDate) Between [Beginning Date] And [Ending Date]));"},
        {"Product Sales for 1997",
         "SELECT Categories.CategoryName, Products.ProductName, Sum(CCur([Order Details].UnitPrice*[Quantity]*(1-"
         "[Discount])/100)*100) AS ProductSales, \"Qtr \" & DatePart(\"q\",[ShippedDate]) AS ShippedQuarter\r\n"
         "FROM (Categories INNER JOIN Products ON Categories.CategoryID=Products.CategoryID) INNER JOIN (Orders INNER "
         "JOIN [Order Details] ON Orders.OrderID=[Order Details].OrderID) ON Products.ProductID=[Order "
         "Details].ProductID\r\n"
         "WHERE (((Orders.ShippedDate) Between #1/1/1997# And #12/31/1997#))\r\n"
         "GROUP BY Categories.CategoryName, Products.ProductName, \"Qtr \" & DatePart(\"q\",[ShippedDate]);"},
        {"Quarterly Orders by Product",
         "TRANSFORM Sum(CCur([Order Details].UnitPrice*[Quantity]*(1-[Discount])/100)*100) AS ProductAmount\r\n"
         "SELECT Products.ProductName, Orders.CustomerID, Year([OrderDate]) AS OrderYear\r\n"
         "FROM Products INNER JOIN (Orders INNER JOIN [Order Details] ON Orders.OrderID=[Order Details].OrderID) ON "
         "Products.ProductID=[Order Details].ProductID\r\n"
         "WHERE (((Orders.OrderDate) Between #1/1/1997# And #12/31/1997#))\r\n"
         "GROUP BY Products.ProductName, Orders.CustomerID, Year([OrderDate])\r\n"
         "PIVOT \"Qtr \" & DatePart(\"q\",[OrderDate],1,0) In (\"Qtr 1\",\"Qtr 2\",\"Qtr 3\",\"Qtr 4\");"},
    });
}

// Checks the query type, the view flag and the system flag. Of the two plain selects, one is
// expected to be a view and one is not, and the ~sq_ entry is expected to be a system query. The
// union query is checked only by its prefix and two fragments.
TEST(StoredQueryFiles, NorthwindKindsAndViewSplit) {
    SKIP_WITHOUT_TESTDATA();
    auto db = openDb("jet4/northwind.mdb");
    ASSERT_NE(db, nullptr);
    auto queries = queriesOf(*db);
    struct Case { const char* name; jet::QueryType type; bool view; bool system; };
    const Case cases[] = {
        {"Invoices", jet::QueryType::Select, true, false},
        {"Sales by Year", jet::QueryType::Select, false, false},
        {"Quarterly Orders by Product", jet::QueryType::Crosstab, false, false},
        {"Customers and Suppliers by City", jet::QueryType::Union, false, false},
        {"~sq_cCategories~sq_cProduct List", jet::QueryType::Select, false, true},
    };
    for (const auto& c : cases) {
        auto it = queries.find(c.name);
        ASSERT_NE(it, queries.end()) << c.name;
        ASSERT_TRUE(it->second.query.isOk()) << c.name;
        EXPECT_EQ(it->second.query->type, c.type) << c.name;
        EXPECT_EQ(it->second.query->isView(), c.view) << c.name;
        EXPECT_EQ(it->second.system, c.system) << c.name;
    }
    const std::string& unionSql = queries.at("Customers and Suppliers by City").query->sql;
    // rfind starting at position 0 can only match at the very start, so this is a prefix check.
    EXPECT_EQ(unionSql.rfind("SELECT City, CompanyName, ContactName, \"Customers\" AS [Relationship]", 0), 0u) << unionSql;
    EXPECT_NE(unionSql.find("\r\nUNION SELECT City, CompanyName, ContactName, \"Suppliers\""), std::string::npos);
    EXPECT_NE(unionSql.find("\r\nORDER BY City, CompanyName;"), std::string::npos);
}

// readStoredQuery fetches a single query by name, and the rebuilt text keeps Japanese names and ?
// placeholders as they are. An unknown name fails with the NoSuchTable error number rather than
// returning an empty query.
TEST(StoredQueryFiles, OneQueryByName) {
    SKIP_WITHOUT_TESTDATA();
    auto db = openDb("japanese/ymgw0867_JAFA_OCR_JAFA_DATA.mdb");
    ASSERT_NE(db, nullptr);
    auto q = jet::readStoredQuery(db->context(), db->catalog(), "クエリ4");
    ASSERT_TRUE(q.isOk()) << q.error().description;
    EXPECT_NE(q->sql.find("FROM 社員所属 LEFT JOIN (select * from 勤怠チェックリスト where 年 = ? and 月 = ?) AS chk ON "
                          "社員所属.社員番号 = chk.社員番号\r\n"),
              std::string::npos)
        << q->sql;
    auto missing = jet::readStoredQuery(db->context(), db->catalog(), "NoSuchQuery");
    ASSERT_FALSE(missing.isOk());
    EXPECT_EQ(missing.error().number, jet::err::NoSuchTable);
}

// Opens every database that allDatabases lists, except those under big/, passing a password only
// when the path contains "password". Every stored query must rebuild to non-empty SQL. The ASSERTs
// stop at the first file or query that fails.
TEST(StoredQueryFiles, EveryQueryOfTheTestDataRebuilds) {
    SKIP_WITHOUT_TESTDATA();
    for (const auto& file : index_test::allDatabases()) {
        if (file.rfind("big/", 0) == 0) continue;  // no queries there; only size
        auto db = jet::Database::open(index_test::mdbPath(file).string(), file.find("password") != std::string::npos ? "password" : "");
        ASSERT_TRUE(db.isOk()) << file;
        auto all = jet::readStoredQueries((*db)->context(), (*db)->catalog());
        ASSERT_TRUE(all.isOk()) << file << ": " << all.error().description;
        for (const auto& q : *all) {
            ASSERT_TRUE(q.query.isOk()) << file << " / " << q.name << ": " << q.query.error().description;
            EXPECT_FALSE(q.query->sql.empty()) << file << " / " << q.name;
        }
    }
}

}  // namespace
