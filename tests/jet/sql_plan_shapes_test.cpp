// The plan chosen for each shape of query, as `qrnl sql --plan` prints it, on a file Access wrote:
// index seeks with their ranges, scans, reads along an index, sorts, the TOP heap, DISTINCT along an
// index, grouping, Min and Max from an index's ends, the stored row count, joins and subqueries.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "jet/catalog/database.h"
#include "jet/expr/parser.h"
#include "jet/sql/database_source.h"
#include "jet/sql/executor.h"
#include "qrnl_process.h"
#include "testdata_helpers.h"

namespace {

// A path relative to the test data root, resolved with qrnl::testdata::path or copied with
// copyToTemp.
const char* const kNorthwind = "mdb/jet4/northwind.mdb";

// Opens the database, parses the statement and explains it without running it, then renders the
// plan as indented text. Any step that fails returns its description after ERROR, so a failure
// shows as a plain mismatch and the case loop goes on. Each call opens the database afresh.
std::string planOf(const std::string& path, const std::string& sql) {
    auto db = jet::Database::open(path);
    if (!db.isOk()) return "ERROR " + db.error().description;
    jet::sql::DatabaseSource source(**db);
    auto statement = jet::sql::parseStatement(sql);
    if (!statement.isOk()) return "ERROR " + statement.error().description;
    auto plan = jet::sql::explainQuery(source, *statement);
    if (!plan.isOk()) return "ERROR " + plan.error().description;
    return jet::sql::planTree(*plan);
}

// shape only labels the case in failure output; plan is the exact planTree text, indented two
// spaces per child level.
struct ShapeCase {
    const char* shape;
    const char* sql;
    const char* plan;
};

// Worked rewrites in the cases: BETWEEN 10300 AND 10310 becomes the seek range >= 10300 AND <=
// 10310. 11000 < OrderID is flipped to OrderID > 11000. LIKE 'Ma%' becomes a begins-with seek on
// 'Ma'.
TEST(SqlPlanShapes, EachShapeGetsItsPlan) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    // The filter stays above each index seek and still checks the whole condition, while the seek
    // uses only the indexable part; Freight > 20 is checked only by the filter. Sort and heap keys
    // are numbered by output column, and in the TOP 5 case column 2 is Freight, though only
    // OrderID is selected. Only the Count(*) without a condition reads the stored row count. UNION
    // appears as distinct over union all.
    const ShapeCase cases[] = {
        {"point seek", "SELECT * FROM Orders WHERE OrderID = 10250",
         "filter (OrderID = 10250)\n"
         "  index seek Orders.PrimaryKey (OrderID = 10250)\n"},
        {"range", "SELECT OrderID FROM Orders WHERE OrderID BETWEEN 10300 AND 10310",
         "filter (OrderID BETWEEN 10300 AND 10310)\n"
         "  index seek Orders.PrimaryKey (OrderID >= 10300 AND OrderID <= 10310)\n"},
        {"one-sided range", "SELECT OrderID FROM Orders WHERE 11000 < OrderID",
         "filter (11000 < OrderID)\n"
         "  index seek Orders.PrimaryKey (OrderID > 11000)\n"},
        {"text prefix", "SELECT CustomerID FROM Customers WHERE CompanyName LIKE 'Ma%'",
         "filter (CompanyName LIKE 'Ma%')\n"
         "  index seek Customers.CompanyName (CompanyName begins with 'Ma')\n"},
        {"text equality and a second column", "SELECT * FROM Orders WHERE CustomerID = 'ALFKI' AND Freight > 20",
         "filter (CustomerID = 'ALFKI' AND Freight > 20)\n"
         "  index seek Orders.CustomerID (CustomerID = 'ALFKI')\n"},
        {"scan", "SELECT OrderID FROM Orders WHERE Freight > 100",
         "filter (Freight > 100)\n"
         "  full scan Orders\n"},
        {"ORDER BY the key", "SELECT * FROM Orders ORDER BY OrderID",
         "key-order read Orders.PrimaryKey\n"},
        {"ORDER BY the key, descending", "SELECT TOP 3 OrderID FROM Orders ORDER BY OrderID DESC",
         "top (3 rows)\n"
         "  key-order read Orders.PrimaryKey (descending)\n"},
        {"ORDER BY another column", "SELECT OrderID, Freight FROM Orders ORDER BY Freight DESC, OrderID",
         "sort (by column 2 DESC, column 1)\n"
         "  full scan Orders\n"},
        {"TOP n heap", "SELECT TOP 5 OrderID FROM Orders ORDER BY Freight DESC",
         "top-n heap (5 rows by column 2 DESC)\n"
         "  full scan Orders\n"},
        {"DISTINCT from an index's keys", "SELECT DISTINCT EmployeeID FROM Orders",
         "distinct along the index (equal neighbours fold)\n"
         "  index keys read Orders.EmployeeID (each value once, no rows read)\n"},
        {"DISTINCT of indexed text", "SELECT DISTINCT CustomerID FROM Orders",
         "distinct (first 1 columns)\n"
         "  full scan Orders\n"},
        {"DISTINCT of an unindexed column", "SELECT DISTINCT ShipCountry FROM Orders",
         "distinct (first 1 columns)\n"
         "  full scan Orders\n"},
        {"GROUP BY", "SELECT ShipCountry, Count(*) FROM Orders GROUP BY ShipCountry",
         "hash aggregate (group by ShipCountry)\n"
         "  full scan Orders\n"},
        {"Min and Max from the index ends", "SELECT Min(OrderDate), Max(OrderDate) FROM Orders",
         "aggregate (one group)\n"
         "  index ends Orders.OrderDate (first and last keys)\n"},
        {"Min and Max of indexed text", "SELECT Min(CompanyName), Max(CompanyName) FROM Customers",
         "aggregate (one group)\n"
         "  index ends Customers.CompanyName (first and last keys)\n"},
        {"Count(*) of a whole table", "SELECT Count(*) FROM Orders",
         "stored row count Orders (Count(*) from the table definition)\n"},
        {"Count(*) with a condition", "SELECT Count(*) FROM Orders WHERE Freight > 100",
         "aggregate (one group)\n"
         "  filter (Freight > 100)\n"
         "    full scan Orders\n"},
        {"inner join", "SELECT c.CompanyName, o.OrderID FROM Customers c INNER JOIN Orders o ON c.CustomerID = o.CustomerID",
         "hash join inner (c.CustomerID = o.CustomerID)\n"
         "  full scan Customers\n"
         "  full scan Orders\n"},
        {"left join with a seek", "SELECT * FROM Customers c LEFT JOIN Orders o ON c.CustomerID = o.CustomerID WHERE c.CustomerID = 'ALFKI'",
         "hash join left outer (c.CustomerID = o.CustomerID)\n"
         "  filter (c.CustomerID = 'ALFKI')\n"
         "    index seek Customers.PrimaryKey (CustomerID = 'ALFKI')\n"
         "  full scan Orders\n"},
        {"cross join", "SELECT * FROM Shippers, Categories",
         "nested loop join inner (every pair)\n"
         "  full scan Shippers\n"
         "  full scan Categories\n"},
        {"IN subquery", "SELECT OrderID FROM Orders WHERE CustomerID IN (SELECT CustomerID FROM Customers WHERE Country = 'Mexico')",
         "filter (CustomerID IN (SELECT CustomerID FROM Customers WHERE Country = 'Mexico'))\n"
         "  index seek for each IN value Orders.CustomerID (CustomerID IN subquery; the whole table when the values are many)\n"
         "  IN subquery (run once)\n"
         "    filter (Country = 'Mexico')\n"
         "      full scan Customers\n"},
        {"correlated EXISTS", "SELECT CustomerID FROM Customers c WHERE EXISTS (SELECT * FROM Orders o WHERE o.CustomerID = c.CustomerID)",
         "filter (EXISTS (SELECT * FROM Orders o WHERE o.CustomerID = c.CustomerID))\n"
         "  full scan Customers\n"
         "  EXISTS subquery (run for each row)\n"
         "    filter (o.CustomerID = c.CustomerID)\n"
         "      index seek Orders.CustomerID (CustomerID = c.CustomerID)\n"},
        {"union", "SELECT City FROM Customers UNION SELECT City FROM Employees",
         "distinct (first 1 columns)\n"
         "  union all\n"
         "    full scan Customers\n"
         "    full scan Employees\n"},
    };
    const std::string path = qrnl::testdata::path(kNorthwind);
    // EXPECT rather than ASSERT, so every mismatching shape is reported in one run.
    for (const auto& c : cases) EXPECT_EQ(planOf(path, c.sql), c.plan) << c.shape << ": " << c.sql;
}

TEST(SqlPlanShapes, TheCommandPrintsThePlanWithoutRunningTheQuery) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    // The command-line runs work on a temporary copy of the file rather than on the shared test
    // data.
    const std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    auto printed = qrnl_process::run("sql --plan " + qrnl_process::quoted(path) +
                                     " \"SELECT OrderID FROM Orders WHERE OrderID BETWEEN 10300 AND 10310\"");
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out,
              "filter (OrderID BETWEEN 10300 AND 10310)\n"
              "  index seek Orders.PrimaryKey (OrderID >= 10300 AND OrderID <= 10310)\n");

    // The statement file sits next to the copy. It starts with a UTF-8 byte order mark and spreads
    // the statement over three lines, and the expected plan shows that both are accepted.
    const std::string sqlFile = path + ".sql";
    {
        std::ofstream out(sqlFile);
        out << "\xEF\xBB\xBFSELECT TOP 5 OrderID\nFROM Orders\nORDER BY Freight DESC\n";
    }
    // Here the options follow the database path, where the first run put --plan before it.
    auto fromFile = qrnl_process::run("sql " + qrnl_process::quoted(path) + " --plan -f " + qrnl_process::quoted(sqlFile));
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.out, "top-n heap (5 rows by column 2 DESC)\n  full scan Orders\n");
    // Without --plan the file's statement runs.
    auto rows = qrnl_process::run("sql " + qrnl_process::quoted(path) + " -f " + qrnl_process::quoted(sqlFile));
    EXPECT_EQ(rows.status, 0);
    EXPECT_EQ(std::count(rows.out.begin(), rows.out.end(), '\n'), 6) << rows.out;  // the header and five rows

    // A missing statement file exits with status 1, and the output names the file.
    auto missing = qrnl_process::run("sql " + qrnl_process::quoted(path) + " --plan -f " + qrnl_process::quoted(path + ".none"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find(path + ".none"), std::string::npos) << missing.out;
    // -f with no file name exits with 2, a status distinct from the 1 of a failed run.
    EXPECT_EQ(qrnl_process::run("sql " + qrnl_process::quoted(path) + " -f").status, 2);
    // Asking for the plan of a DELETE exits with status 1.
    auto change = qrnl_process::run("sql --plan " + qrnl_process::quoted(path) + " \"DELETE FROM Orders\"");
    EXPECT_EQ(change.status, 1) << change.out;
    // A plain run prints CRLF-terminated lines and names the unnamed expression column Expr1000.
    // Because of its condition, Count(*) is not taken from the stored row count, so the 830 comes
    // from counting the rows.
    EXPECT_EQ(qrnl_process::run("sql " + qrnl_process::quoted(path) + " \"SELECT Count(*) FROM Orders WHERE OrderID > 0\"").out,
              "Expr1000\r\n830\r\n");
}

}  // namespace
