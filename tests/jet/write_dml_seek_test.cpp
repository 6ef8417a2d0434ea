// UPDATE and DELETE find their rows through the index seeks a SELECT would use: the plan shows
// the seek, the rows changed are exactly those a full scan of the condition selects (Nulls, the
// ends of ranges, text case, parameters), and on the 200,000-row file a change by key succeeds
// even with the table's other data pages damaged, which only a statement that never reads them can.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "jet/sql/database_source.h"
#include "jet/rows/table_cursor.h"
#include "page_damage.h"
#include "write_dml_support.h"

namespace {

// Tests how UPDATE and DELETE locate rows, on the Northwind file and on a large Orders file.
// plan() returns the outline that rowStatementPlan gives for a statement, or an error text, and
// the tests search it for an access step such as Seek(...) or Scan(...). The differential test
// works out the expected keys on the untouched original, with the condition wrapped in IIf. It
// then runs the UPDATE and the DELETE, each on a fresh copy, and compares the keys and index
// health. findEnds scans the large table once to find where its lowest and highest OrderIDs are
// stored.
const char* const kNorthwind = "mdb/jet4/northwind.mdb";
const char* const kBigOrders = "mdb/big/big_orders_200k.mdb";

// Open failures come back bare and outline failures come back prefixed with 'error: '. Neither
// text holds an access step, so the search fails and the text is shown.
std::string plan(const std::string& path, const std::string& sql) {
    auto db = jet::Database::open(path);
    if (!db.isOk()) return db.error().description;
    auto outline = jet::sql::rowStatementPlan(**db, sql);
    return outline.isOk() ? *outline : "error: " + outline.error().description;
}

// Only plans are asked for, so the original file is used without copying. The Freight case is the
// one expected to scan, and the lower-case 'alfki' must still seek.
TEST(DmlSeek, StatementsOnIndexedColumnsSeek) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    std::string path = qrnl::testdata::path(kNorthwind);
    const struct {
        const char* statement;
        const char* access;  // what the outline must contain
    } cases[] = {
        {"UPDATE Orders SET Freight = 1 WHERE OrderID = 10248", "Seek(Orders."},
        {"DELETE FROM Orders WHERE OrderID = ?", "Seek(Orders."},
        {"DELETE * FROM Orders AS o WHERE o.OrderID BETWEEN [First] AND [Last]", "Seek(Orders."},
        {"UPDATE Orders SET Freight = 1 WHERE OrderDate >= #1998-05-01# AND ShipCountry = 'France'", "Seek(Orders.OrderDate)"},
        {"UPDATE Customers SET Fax = Null WHERE CustomerID = 'alfki'", "Seek(Customers."},
        {"DELETE FROM [Order Details] WHERE OrderID = 10250 AND ProductID > 40", "Seek(Order Details."},
        {"UPDATE Orders SET Freight = 1 WHERE Freight > 100", "Scan(Orders)"},
        {"DELETE FROM Orders WHERE OrderID IN (SELECT OrderID FROM [Order Details] WHERE Quantity > 100)", "InSeek(Orders.PrimaryKey)"},
    };
    // gtest evaluates the streamed message only when the check fails, so plan runs a second time
    // only to show a failing outline.
    for (const auto& c : cases) EXPECT_NE(plan(path, c.statement).find(c.access), std::string::npos) << c.statement << "\n" << plan(path, c.statement);
}

// Each condition's rows are marked by an UPDATE (and deleted by a DELETE where the table's
// relationships let them go) on fresh copies; a scan of the same condition on the original (IIf()
// keeps the planner from seeking) says which rows those must be.
TEST(DmlSeek, SeekingChangesTheRowsAScanWould) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    std::string original = qrnl::testdata::path(kNorthwind);
    jet::sql::QueryParameters params;
    params.positional = {jet::Value::longInt(10300), jet::Value::integer(10249)};
    params.named = {{"Nobody", jet::Value()}, {"Day", jet::Value::dateTime(35251.0)}};  // 1996-07-05
    struct Table {
        const char* name;
        const char* key;
        const char* mark;    // an assignment no row of the original satisfies
        const char* marked;  // the condition that finds the marked rows
        bool deletable;      // deleting its rows is not refused by a relationship
    };
    const Table orders{"Orders", "OrderID", "ShipName = '#seek#'", "ShipName = '#seek#'", true};
    // Customers cannot be deleted because Orders refuses the delete, which would fail the
    // statement instead of testing the seek.
    const Table customers{"Customers", "CustomerID", "Fax = '#seek#'", "Fax = '#seek#'", false};
    const Table details{"[Order Details]", "OrderID, ProductID", "Discount = 0.75", "Discount = 0.75", true};
    const struct {
        const Table& table;
        const char* condition;
    } cases[] = {
        {orders, "OrderID = 10248"},
        {orders, "OrderID < 10249"},
        {orders, "OrderID <= 10248 OR OrderID >= 11077"},
        {orders, "OrderID > 11076"},
        {orders, "OrderID > 99999"},
        {orders, "OrderID BETWEEN 10260 AND 10250"},
        {orders, "10255 >= OrderID AND OrderID > 10250.5"},
        {orders, "OrderID = 10248.5"},
        {orders, "OrderID = Null"},
        {orders, "OrderID = [Nobody]"},
        {orders, "OrderID > ? AND OrderID < 10310 AND EmployeeID = 3"},
        {orders, "OrderID = ? + 1 OR OrderID = ?"},
        {orders, "OrderDate <= [Day]"},
        {orders, "ShippedDate < #1996-07-12#"},
        {orders, "EmployeeID = 5 AND ShipVia = 3"},
        {orders, "CustomerID = 'vinet'"},
        {customers, "CustomerID = 'alfki' OR CustomerID = 'ANATR'"},
        {customers, "CustomerID = 'ＡＬＦＫＩ'"},
        {customers, "CustomerID = 'ALFKI '"},
        {customers, "Region Is Null AND Country = 'Germany'"},
        {details, "OrderID = 10250 AND ProductID >= 51"},
        {details, "OrderID = 10251 AND ProductID < 57"},
        {details, "ProductID = 11"},
    };
    for (const auto& c : cases) {
        const Table& t = c.table;
        std::string where = std::string(" WHERE ") + c.condition;
        SCOPED_TRACE(std::string(t.name) + where);
        std::string keys = std::string("SELECT ") + t.key + " FROM " + t.name;
        std::string order = std::string(" ORDER BY ") + t.key;
        // IIf hides the condition from the planner, so doomed is what a full scan selects. The
        // plain SELECT must agree before any write is tried, which separates a reading fault from
        // a writing one.
        std::string doomed = dmltest::query(original, keys + " WHERE IIf(" + c.condition + ", True, False)" + order, params);
        ASSERT_EQ(dmltest::query(original, keys + where + order, params), doomed) << "SELECT disagrees with the scan";
        // Rows are joined with ' | ', so the count is the number of separators plus one: '10248 |
        // 10249' gives 2. An empty result means zero rows.
        size_t count = doomed.empty() ? 0 : size_t(std::count(doomed.begin(), doomed.end(), '|')) + 1;
        // Strips the brackets for indexProblems: '[Order Details]' has 15 characters, and the 13
        // from index 1 are 'Order Details'.
        std::string table = t.name[0] == '[' ? std::string(t.name + 1, std::strlen(t.name) - 2) : t.name;

        std::string path = qrnl::testdata::copyToTemp(kNorthwind);
        auto affected = dmltest::run(path, std::string("UPDATE ") + t.name + " SET " + t.mark + where, params);
        ASSERT_TRUE(affected.isOk()) << affected.error().description;
        EXPECT_EQ(*affected, int64_t(count)) << doomed;
        // No original row satisfies the mark, so the marked keys must be exactly doomed; a missed
        // row or an extra changed row shows up here.
        EXPECT_EQ(dmltest::query(path, keys + " WHERE " + t.marked + order), doomed);
        EXPECT_EQ(dmltest::indexProblems(path, table), "");
        if (!t.deletable) continue;

        // A second fresh copy, so the DELETE also starts from the original rows.
        path = qrnl::testdata::copyToTemp(kNorthwind);
        affected = dmltest::run(path, std::string("DELETE FROM ") + t.name + where, params);
        ASSERT_TRUE(affected.isOk()) << affected.error().description;
        EXPECT_EQ(*affected, int64_t(count)) << doomed;
        // The remaining keys must equal those that the original's scan leaves out.
        EXPECT_EQ(dmltest::query(path, keys + order), dmltest::query(original, keys + " WHERE NOT IIf(" + c.condition + ", True, False)" + order, params));
        EXPECT_EQ(dmltest::indexProblems(path, table), "");
    }
}

// The rows are gathered before any changes, so a row whose new key lies further along the index
// range being read is not met again.
TEST(DmlSeek, KeysMovedAlongTheSeekedRangeChangeOnce) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    std::string original = qrnl::testdata::path(kNorthwind);
    std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    // The plan is checked first, so the test really runs through the EmployeeID seek. Raising 5, 6
    // and 7 by one moves rows to 6, 7 and 8, inside or past the range being read. A row met twice
    // would gain 2 and shift the group counts away from the mapping computed on the original.
    ASSERT_NE(plan(path, "UPDATE Orders SET EmployeeID = EmployeeID + 1 WHERE EmployeeID BETWEEN 5 AND 7").find("Seek(Orders.EmployeeID)"),
              std::string::npos);
    auto affected = dmltest::run(path, "UPDATE Orders SET EmployeeID = EmployeeID + 1 WHERE EmployeeID BETWEEN 5 AND 7");
    ASSERT_TRUE(affected.isOk()) << affected.error().description;
    EXPECT_EQ(dmltest::query(path, "SELECT EmployeeID, Count(*) FROM Orders GROUP BY EmployeeID"),
              dmltest::query(original, "SELECT IIf(EmployeeID BETWEEN 5 AND 7, EmployeeID + 1, EmployeeID), Count(*) FROM Orders "
                                       "GROUP BY IIf(EmployeeID BETWEEN 5 AND 7, EmployeeID + 1, EmployeeID)"));
    // Rows 11, 42 and 72 become 12, 43 and 73, and 11 becomes 12, which still satisfies ProductID
    // >= 11. Three rows and these keys show that each row changed once.
    affected = dmltest::run(path, "UPDATE [Order Details] SET ProductID = ProductID + 1 WHERE OrderID = 10248 AND ProductID >= 11");
    ASSERT_TRUE(affected.isOk()) << affected.error().description;
    EXPECT_EQ(*affected, 3);
    EXPECT_EQ(dmltest::query(path, "SELECT ProductID FROM [Order Details] WHERE OrderID = 10248 ORDER BY ProductID"), "12 | 43 | 73");
    for (const char* table : {"Orders", "Order Details"}) EXPECT_EQ(dmltest::indexProblems(path, table), "") << table;
}

// Finding rows decodes only the columns the statement names; the ones it names, memos included,
// must still be there.
TEST(DmlSeek, ColumnsTheStatementNamesAreRead) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    // Each case needs a non-key column decoded: Description in a WHERE, a joined table's
    // Description in the SET (its first 11 characters give 'Soft drinks'), and Notes through
    // Len().
    dmltest::expectEachOnACopy(kNorthwind, {
        {"UPDATE Categories SET CategoryName = 'Sauces' WHERE Description LIKE '%sauces%'", 1,
         "SELECT CategoryID FROM Categories WHERE CategoryName = 'Sauces'", "2"},
        {"UPDATE Products INNER JOIN Categories ON Products.CategoryID = Categories.CategoryID "
         "SET Products.QuantityPerUnit = Left(Categories.Description, 11) WHERE Products.ProductID = 1", 1,
         "SELECT QuantityPerUnit FROM Products WHERE ProductID = 1", "Soft drinks"},
        {"UPDATE Employees SET Title = 'x' WHERE EmployeeID < 3 AND Len(Notes) > 0", 2,
         "SELECT Count(*) FROM Employees WHERE Title = 'x'", "2"},
    });
}

TEST(DmlSeek, UpdateByKeyWithParametersChangesThatRowOnly) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    jet::sql::QueryParameters params;
    // Currency values are given in ten-thousandths, so 123450000 is 12345. Both the Freight =
    // 12345 query and the 12345.0000 in the export show this.
    params.positional = {jet::Value::currency(123450000), jet::Value::longInt(10250)};
    auto affected = dmltest::run(path, "UPDATE Orders SET Freight = ? WHERE OrderID = ?", params);
    ASSERT_TRUE(affected.isOk()) << affected.error().description;
    EXPECT_EQ(*affected, 1);
    EXPECT_EQ(dmltest::query(path, "SELECT OrderID FROM Orders WHERE Freight = 12345"), "10250");

    std::string exported = dmltest::mdbExport(path, "Orders");
    if (exported.empty()) GTEST_SKIP() << "mdb-export is not installed";
    // The leading newline anchors the match at the start of row 10250, so the whole prefix up to
    // Freight must match.
    EXPECT_NE(exported.find("\n10250,\"HANAR\",4,\"07/08/96 00:00:00\",\"08/05/96 00:00:00\",\"07/12/96 00:00:00\",2,12345.0000,"),
              std::string::npos);
}

// --- the 200,000-row table ---------------------------------------------------------------------

// Where the rows with the first and the last OrderID of the table are stored.
struct Ends {
    jet::RowLocation first, last;
    // These stay 0 when the file or the table cannot be opened, or when the table is empty.
    int32_t firstId = 0, lastId = 0;
};

Ends findEnds(const std::string& path) {
    Ends ends;
    auto db = jet::Database::open(path);
    if (!db.isOk()) return ends;
    auto def = (*db)->tableDef("Orders");
    if (!def.isOk()) return ends;
    int id = def->findColumn("OrderID");
    jet::TableCursor cursor = (*db)->openCursor(*def);
    // Only OrderID is flagged, so the cursor decodes one column per row across the whole table.
    std::vector<bool> wanted(def->columns.size(), false);
    wanted[size_t(id)] = true;
    cursor.setWantedColumns(wanted);
    bool any = false;
    while (cursor.next()) {
        int32_t v = cursor.values()[size_t(id)].asLong();
        // The first row read seeds both ends. After that, an end moves only on a strictly smaller
        // or larger ID, and the comma operator updates the ID and the location together.
        if (!any || v < ends.firstId) ends.firstId = v, ends.first = cursor.location();
        if (!any || v > ends.lastId) ends.lastId = v, ends.last = cursor.location();
        any = true;
    }
    return ends;
}

TEST(DmlSeek, ChangeByKeyOnTheBigTableReadsOnlyItsOwnRows) {
    QRNL_REQUIRE_TESTDATA(kBigOrders);
    std::string path = qrnl::testdata::copyToTemp(kBigOrders);
    Ends ends = findEnds(path);
    // The two rows must be on different pages; otherwise damaging the last row's page would also
    // damage the row that the key changes touch.
    ASSERT_NE(ends.first.page, ends.last.page);
    EXPECT_NE(plan(path, "UPDATE Orders SET Amount = 1 WHERE OrderID = 5").find("Seek(Orders."), std::string::npos);

    qrnl::testdata::damageRowSlots(path, ends.last.page);
    std::string damaged = dmltest::fileBytes(path);
    // A statement that must read every row meets the damaged page, and changes nothing.
    auto scanned = dmltest::run(path, "UPDATE Orders SET Amount = 1 WHERE Qty = -1");
    EXPECT_FALSE(scanned.isOk());
    EXPECT_TRUE(dmltest::fileBytes(path) == damaged);

    jet::sql::QueryParameters params;
    // 777 * 10000 is 777 in currency units. The update targets the lowest OrderID and the delete
    // targets the next one, and both are found by key.
    params.positional = {jet::Value::currency(777 * 10000), jet::Value::longInt(ends.firstId)};
    auto updated = dmltest::run(path, "UPDATE Orders SET Amount = ? WHERE OrderID = ?", params);
    ASSERT_TRUE(updated.isOk()) << updated.error().description;
    EXPECT_EQ(*updated, 1);
    params.positional = {jet::Value::longInt(ends.firstId + 1)};
    auto deleted = dmltest::run(path, "DELETE FROM Orders WHERE OrderID = ?", params);
    ASSERT_TRUE(deleted.isOk()) << deleted.error().description;
    EXPECT_EQ(*deleted, 1);
    std::string first = std::to_string(ends.firstId);
    // The BETWEEN spans both changed keys. The deleted key must be gone, which leaves one row with
    // Amount 777.
    EXPECT_EQ(dmltest::query(path, "SELECT OrderID, Amount FROM Orders WHERE OrderID BETWEEN " + first + " AND " + first + " + 1"),
              first + ",777");
}

}  // namespace
