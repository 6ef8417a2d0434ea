// INSERT ... SELECT, UPDATE and DELETE hold what they gather before changing anything in a spool
// that goes to a temporary file past its budget: with a budget of one byte every gathered row is
// on disk, and the statements must change the same records in the same way as with it all in
// memory, including those that move the rows they change along the index they read.
#include <gtest/gtest.h>

#include "jet/sql/spill.h"
#include "support/oracles.h"
#include "write_dml_support.h"

namespace {

const char* const kNorthwind = "mdb/jet4/northwind.mdb";

class TinySpool {
public:
    TinySpool() : saved_(jet::sql::spillLimits()) { jet::sql::spillLimits().spoolBytes = 1; }
    ~TinySpool() { jet::sql::spillLimits() = saved_; }

private:
    jet::sql::SpillLimits saved_;
};

struct Outcome {
    int64_t affected = -1;
    std::string rows;
};

Outcome runOnACopy(const char* statement, const char* check, std::string* pathOut = nullptr) {
    std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    auto affected = dmltest::run(path, statement);
    EXPECT_TRUE(affected.isOk()) << statement << ": " << affected.error().description;
    if (pathOut) *pathOut = path;
    return {affected.isOk() ? *affected : -1, dmltest::query(path, check)};
}

TEST(DmlSpool, SpooledStatementsChangeWhatInMemoryOnesChange) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    const struct {
        const char* statement;
        const char* check;
    } cases[] = {
        {"INSERT INTO Orders (CustomerID, EmployeeID, ShipVia, ShipName, Freight) "
         "SELECT CustomerID, EmployeeID, ShipVia, ShipName, Freight * 2 FROM Orders WHERE Freight > 20",
         "SELECT CustomerID, ShipName, Freight FROM Orders ORDER BY OrderID"},
        {"UPDATE Orders SET ShipName = ShipName & '*', Freight = Freight + 1 WHERE OrderID BETWEEN 10300 AND 10900",
         "SELECT OrderID, ShipName, Freight FROM Orders ORDER BY OrderID"},
        {"UPDATE Orders INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID "
         "SET Orders.ShipCity = Customers.Country WHERE Customers.Country <> 'USA'",
         "SELECT OrderID, ShipCity FROM Orders ORDER BY OrderID"},
        {"DELETE FROM [Order Details] WHERE Quantity > 12",
         "SELECT OrderID, ProductID, Quantity FROM [Order Details] ORDER BY OrderID, ProductID"},
        {"DELETE [Order Details].* FROM [Order Details] INNER JOIN Products "
         "ON [Order Details].ProductID = Products.ProductID WHERE Products.CategoryID = 1",
         "SELECT OrderID, ProductID FROM [Order Details] ORDER BY OrderID, ProductID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        Outcome inMemory = runOnACopy(c.statement, c.check);
        ASSERT_GT(inMemory.affected, 0);
        std::string path;
        Outcome spooled;
        {
            TinySpool tiny;
            spooled = runOnACopy(c.statement, c.check, &path);
        }
        EXPECT_EQ(spooled.affected, inMemory.affected);
        EXPECT_EQ(spooled.rows, inMemory.rows);
        EXPECT_EQ(dmltest::indexProblems(path, "Orders"), "");
        EXPECT_EQ(dmltest::indexProblems(path, "Order Details"), "");
        EXPECT_ORACLES_ACCEPT(path);
    }
}

// The plan reads Orders along OrderDate while the statement moves every row further along it, and
// an INSERT reads the table it adds to: each row is met once.
TEST(DmlSpool, RowsMovedOrAddedAreNotMetAgain) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    std::string original = qrnl::testdata::path(kNorthwind);
    ASSERT_NE(dmltest::query(original, "SELECT Count(*) FROM Orders WHERE OrderDate >= #1996-01-01#"), "0");
    const char* move = "UPDATE Orders SET OrderDate = OrderDate + 30 WHERE OrderDate >= #1996-01-01#";
    {
        auto db = jet::Database::open(original);
        ASSERT_TRUE(db.isOk());
        auto outline = jet::sql::rowStatementPlan(**db, move);
        ASSERT_TRUE(outline.isOk());
        EXPECT_NE(outline->find("Seek(Orders.OrderDate)"), std::string::npos) << *outline;
    }
    TinySpool tiny;
    std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    auto moved = dmltest::run(path, move);
    ASSERT_TRUE(moved.isOk()) << moved.error().description;
    EXPECT_EQ(std::to_string(*moved),
              dmltest::query(original, "SELECT Count(*) FROM Orders WHERE OrderDate >= #1996-01-01#"));
    EXPECT_EQ(dmltest::query(path, "SELECT OrderID, OrderDate FROM Orders ORDER BY OrderID"),
              dmltest::query(original, "SELECT OrderID, IIf(OrderDate >= #1996-01-01#, OrderDate + 30, OrderDate) "
                                       "FROM Orders ORDER BY OrderID"));

    auto added = dmltest::run(path, "INSERT INTO Orders (CustomerID, ShipName) SELECT CustomerID, 'again' FROM Orders");
    ASSERT_TRUE(added.isOk()) << added.error().description;
    EXPECT_EQ(std::to_string(*added), dmltest::query(original, "SELECT Count(*) FROM Orders"));
    EXPECT_EQ(dmltest::query(path, "SELECT Count(*) FROM Orders WHERE ShipName = 'again'"), std::to_string(*added));
    EXPECT_EQ(dmltest::indexProblems(path, "Orders"), "");
    EXPECT_ORACLES_ACCEPT(path);
}

}  // namespace
