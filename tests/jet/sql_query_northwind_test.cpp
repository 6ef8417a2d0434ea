// Queries over the real Northwind file. Expected values were taken from SQLite over the same
// tables loaded from mdb-export, an independent reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "jet/sql/database_source.h"
#include "sql_query_fixture.h"

namespace {

// QRNL_TESTDATA, when set, replaces the default root under the source tree given by
// QRNL_SOURCE_DIR.
std::filesystem::path northwindPath() {
    const char* env = std::getenv("QRNL_TESTDATA");
    std::filesystem::path root = env ? env : std::filesystem::path(QRNL_SOURCE_DIR) / "../shared/testdata";
    return root / "mdb/jet4/northwind.mdb";
}

class SqlNorthwind : public ::testing::Test {
protected:
    void SetUp() override {
        auto path = northwindPath();
        // A missing file skips the test rather than failing it. GTEST_SKIP returns from SetUp, so
        // the database is never opened.
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "Northwind test file not found at " << path;
        auto db = jet::Database::open(path.string());
        ASSERT_TRUE(db.isOk()) << db.error().description;
        db_ = std::move(db.value());
        source_ = std::make_unique<jet::sql::DatabaseSource>(*db_);
    }
    std::string run(const std::string& sql, const jet::sql::QueryParameters& p = {}) {
        return sqltest::run(*source_, sql, p);
    }
    // Keeps the header and lines-1 rows. Each pass finds the next newline, and the cut falls at
    // the lines-th one; for example, lines = 3 returns the header and two rows. With fewer lines,
    // find gives npos and substr keeps everything.
    std::string firstLines(const std::string& sql, size_t lines) {
        std::string all = run(sql);
        size_t at = 0;
        for (size_t i = 0; i < lines && at != std::string::npos; ++i) at = all.find('\n', at + 1);
        return all.substr(0, at);
    }

    // db_ is declared before source_, so source_, which is built from *db_, is destroyed first.
    std::unique_ptr<jet::Database> db_;
    std::unique_ptr<jet::sql::DatabaseSource> source_;
};

TEST_F(SqlNorthwind, QueriesAgreeWithAnIndependentReader) {
    // The # # dates are read month first, so the range is all of 1997.
    EXPECT_EQ(run("SELECT Count(*) AS n FROM Orders WHERE OrderDate BETWEEN #1/1/1997# AND #12/31/1997#"), "n\n408");
    EXPECT_EQ(firstLines("SELECT c.Country, Count(*) AS n, Sum(od.Quantity) AS q FROM (Customers c INNER JOIN Orders o "
                         "ON c.CustomerID=o.CustomerID) INNER JOIN [Order Details] od ON o.OrderID=od.OrderID "
                         "GROUP BY c.Country ORDER BY c.Country", 3),
              "Country,n,q\nArgentina,34,339\nAustria,125,5167");
    // The ORDER BY repeats Count(*) rather than naming the alias n.
    EXPECT_EQ(run("SELECT TOP 2 CustomerID, Count(*) AS n FROM Orders GROUP BY CustomerID ORDER BY Count(*) DESC"),
              "CustomerID,n\nSAVEA,31\nERNSH,30");
    EXPECT_EQ(run("SELECT Count(*) AS n FROM Orders o WHERE EXISTS (SELECT * FROM [Order Details] d "
                  "WHERE d.OrderID = o.OrderID AND d.Quantity >= 100)"),
              "n\n20");
    // The LEFT JOIN with o.OrderID Is Null keeps only the customers that have no orders.
    EXPECT_EQ(run("SELECT c.CustomerID FROM Customers c LEFT JOIN Orders o ON c.CustomerID=o.CustomerID "
                  "WHERE o.OrderID Is Null ORDER BY c.CustomerID"),
              "CustomerID\nFISSA\nPARIS");
    EXPECT_EQ(run("SELECT TOP 2 OrderID, Freight FROM Orders ORDER BY Freight DESC"),
              "OrderID,Freight\n10540,1007.64\n10372,890.78");
}

TEST_F(SqlNorthwind, StoredQueriesRunAsViewsAndProcedures) {
    // A stored query is selected from by its bracketed name, and its own column names, alias
    // included, form the header.
    EXPECT_EQ(firstLines("SELECT * FROM [Ten Most Expensive Products]", 2), "TenMostExpensiveProducts,UnitPrice\nCôte de Blaye,263.5");
    EXPECT_EQ(run("SELECT Count(*) AS n FROM [Order Subtotals]"), "n\n830");
    EXPECT_EQ(run("SELECT Count(*) AS n FROM [Invoices]"), "n\n2155");
    // The crosstab's quarter columns come out as NULL where that quarter has no value.
    EXPECT_EQ(firstLines("SELECT * FROM [Quarterly Orders by Product] WHERE CustomerID = 'ALFKI'", 2),
              "ProductName,CustomerID,OrderYear,Qtr 1,Qtr 2,Qtr 3,Qtr 4\nAniseed Syrup,ALFKI,1997,NULL,NULL,NULL,60");
    // EXECUTE passes the procedure's two parameters in order, as date literals.
    EXPECT_EQ(run("EXECUTE [Sales by Year] #1/1/1997#, #1/2/1997#"),
              "ShippedDate,OrderID,Subtotal,Year\n1997/01/01,10392,1440,1997\n1997/01/02,10397,716.72,1997");
    jet::sql::QueryParameters p;
    // The named parameters are given as text in year/month/day form and still select the one order
    // of that day.
    p.named = {{"Beginning Date", jet::Value::text("1997/01/01")}, {"Ending Date", jet::Value::text("1997/01/01")}};
    EXPECT_EQ(run("SELECT OrderID FROM [Employee Sales by Country]", p), "OrderID\n10392");
    // Opening the view with none of its parameters set fails, and run returns the message.
    EXPECT_EQ(run("SELECT * FROM [Invoices Filter]"), "ERROR 1 個以上の必要なパラメータに値が設定されていません。");
}

TEST_F(SqlNorthwind, IndexSeeksFindWhatAScanFinds) {
    const char* conditions[] = {
        "OrderID = 10300", "OrderID > 11070", "OrderID >= 10300 AND OrderID < 10303", "OrderID BETWEEN 10299.5 AND 10301",
        "OrderID < 10250", "OrderID = 10300.5", "EmployeeID = 4 AND OrderID < 10260",
    };
    // Each condition runs twice: as written, where the planner may seek the primary key, and with
    // every OrderID after the select list rewritten to (OrderID+0). Both runs must give the same
    // ordered rows. Bounds such as 10299.5 and 10300.5 fall between keys.
    for (const char* c : conditions) {
        std::string sql = std::string("SELECT OrderID FROM Orders WHERE ") + c + " ORDER BY OrderID";
        // Adding 0 hides the column from the planner, so the same rows come from a full scan.
        std::string scanned = "SELECT OrderID FROM Orders WHERE " + std::string(c);
        // Worked offsets: the search starts at 20, past the select list's OrderID at 7. Each
        // replacement is 11 characters with the name at pos+1, so resuming at pos+12 skips the
        // name just inserted.
        for (auto pos = scanned.find("OrderID", 20); pos != std::string::npos; pos = scanned.find("OrderID", pos + 12))
            scanned.replace(pos, 7, "(OrderID+0)");
        EXPECT_EQ(run(sql), run(scanned + " ORDER BY OrderID")) << c;
    }
    auto cursor = jet::sql::openQuery(*source_, "SELECT * FROM Orders WHERE OrderID = 10300");
    ASSERT_TRUE(cursor.isOk());
    // The plan outline must show a Seek on an Orders index, so the indexed side of the comparison
    // above really did seek.
    EXPECT_NE((*cursor)->planOutline().find("Seek(Orders."), std::string::npos) << (*cursor)->planOutline();
}

TEST_F(SqlNorthwind, TextSeeksFindWhatAScanFinds) {
    struct Case {
        const char* column;
        const char* value;
    };
    // The cases cover other letter case, trailing spaces, a prefix compared with =, accented text,
    // empty text and Null.
    const Case cases[] = {
        {"CustomerID", "'alfki'"}, {"CustomerID", "'ALFKI   '"}, {"CustomerID", "'ALF'"}, {"City", "'london'"},
        {"City", "'México D.F.'"}, {"CompanyName", "''"}, {"CompanyName", "'alfreds futterkiste'"}, {"PostalCode", "'05021'"},
        {"Region", "'bc'"}, {"CustomerID", "Null"},
    };
    for (const auto& c : cases) {
        std::string column = c.column;
        std::string sought = "SELECT CustomerID FROM Customers WHERE " + column + " = " + c.value + " ORDER BY CustomerID";
        // Joining an empty text hides the column from the planner: the same rows from a full scan.
        std::string scanned = "SELECT CustomerID FROM Customers WHERE (" + column + " & '') = " + c.value +
                              " ORDER BY CustomerID";
        EXPECT_EQ(run(sought), run(scanned)) << sought;
    }
    // The match ignores case but returns the stored spelling.
    EXPECT_EQ(run("SELECT CustomerID FROM Customers WHERE CustomerID = 'alfki'"), "CustomerID\nALFKI");
    EXPECT_EQ(run("SELECT Count(*) AS n FROM Customers WHERE City = 'LONDON'"), "n\n6");
    auto cursor = jet::sql::openQuery(*source_, "SELECT * FROM Customers WHERE CustomerID = 'alfki'");
    ASSERT_TRUE(cursor.isOk());
    EXPECT_NE((*cursor)->planOutline().find("Seek(Customers."), std::string::npos) << (*cursor)->planOutline();
}

}  // namespace
