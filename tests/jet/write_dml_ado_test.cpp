// The ADO write paths on a copy of Northwind: Connection.Execute with its records affected, and a
// recordset over one table adding a row with AddNew/Update (defaults and autonumber filled in).
#include <gtest/gtest.h>

#include <filesystem>

#include "ado_field_value.h"
#include "jet/ado/ado_errors.h"
#include "jet/ado/connection.h"
#include "jet/ado/connection_string.h"
#include "jet/ado/recordset.h"
#include "write_dml_support.h"

namespace {

using namespace jet::ado;
using jet::Value;

const char* const kNorthwind = "mdb/jet4/northwind.mdb";

std::string connectionFor(const std::string& path) { return buildConnectionString({Provider::Jet40, path, ""}); }

TEST(AdoWrite, ExecuteReportsRecordsAffected) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    Connection conn;
    ASSERT_TRUE(conn.Open(connectionFor(path)));
    int32_t affected = -99;
    ASSERT_TRUE(conn.Execute("UPDATE Products SET Discontinued = True WHERE SupplierID = 1", &affected));
    EXPECT_EQ(affected, 3);
    // The same connection reads what it wrote.
    Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT Count(*) FROM Products WHERE Discontinued", conn, CursorType::Dynamic, LockType::ReadOnly));
    EXPECT_EQ(adotest::fieldValue(rs, 0).asLong(), 12);
    rs.Close();

    jet::Status refused = conn.Execute("DELETE FROM Customers", &affected);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().number, static_cast<int32_t>(0x80004005));
    EXPECT_TRUE(conn.Execute("DELETE FROM Shippers WHERE ShipperID = 42", &affected));
    EXPECT_EQ(affected, 0);
}

TEST(AdoWrite, AFileMarkedReadOnlyRefusesChanges) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    std::filesystem::permissions(path, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    std::string before = dmltest::fileBytes(path);
    Connection conn;
    ASSERT_TRUE(conn.Open(connectionFor(path)));
    int32_t affected = 0;
    jet::Status s = conn.Execute("DELETE FROM [Order Details]", &affected);
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().description.find("読み取り専用"), std::string::npos) << s.error().description;
    EXPECT_TRUE(dmltest::fileBytes(path) == before);
}

TEST(AdoWrite, RecordsetAddsARowToItsTable) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT * FROM Products", connectionFor(path), CursorType::Dynamic, LockType::Optimistic));
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE((*rs.Fields().Item("ProductName"))->setValue(Value::text("Matcha")));
    ASSERT_TRUE((*rs.Fields().Item("UnitPrice"))->setValue(Value::text("1,200")));
    ASSERT_TRUE((*rs.Fields().Item("CategoryID"))->setValue(Value::longInt(1)));
    jet::Status updated = rs.Update();
    ASSERT_TRUE(updated) << updated.error().description;
    // The current row is the stored one: its autonumber and the columns' default values.
    EXPECT_FALSE(adotest::fieldValue(rs, "ProductID").isNull());
    EXPECT_EQ(adotest::fieldValue(rs, "UnitPrice"), Value::currency(12000000));
    EXPECT_EQ(adotest::fieldValue(rs, "Discontinued"), Value::boolean(false));
    rs.Close();

    EXPECT_EQ(dmltest::query(path, "SELECT ProductName, UnitPrice, UnitsInStock FROM Products WHERE ProductID > 77"),
              "Matcha,1200,0");

    // A row no table takes, and a recordset over a join, are refused.
    Recordset bad;
    ASSERT_TRUE(bad.Open("SELECT * FROM Products", connectionFor(path), CursorType::Dynamic, LockType::Optimistic));
    ASSERT_TRUE(bad.AddNew());
    ASSERT_TRUE((*bad.Fields().Item("CategoryID"))->setValue(Value::longInt(1)));
    EXPECT_FALSE(bad.Update());  // ProductName is required
    bad.CancelUpdate();
    bad.Close();
    Recordset joined;
    ASSERT_TRUE(joined.Open("SELECT p.ProductName, c.CategoryName FROM Products p INNER JOIN Categories c ON p.CategoryID = c.CategoryID",
                            connectionFor(path), CursorType::Dynamic, LockType::Optimistic));
    EXPECT_EQ(joined.AddNew().error().number, errnum::NotCapable);
}

}  // namespace
