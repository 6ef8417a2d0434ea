// Row statements on copies of Northwind: each case runs one statement on a fresh copy and reads
// the result back through our reader; refused statements leave the file byte for byte as it was.
// Northwind's relationships: Customers→Orders cascades updates, Orders→Order Details cascades
// deletes, the others refuse changes to referenced rows.
#include <gtest/gtest.h>

#include "jet/write/row_rules_errors.h"
#include "write_dml_support.h"

namespace {

// Runs row statements through dmltest against copies of the Northwind test file, then reads the
// results back. The NorthwindDml fixture copies the file to a temporary path in SetUp and keeps it
// in path_, which the sequence, refusal and parameter tests write to; the first test instead gives
// the source name to expectEachOnACopy. Refusals are compared against one byte snapshot taken
// before any of them run. The last test also reads the file with the external mdb-export tool when
// that tool is present.
const char* const kNorthwind = "mdb/jet4/northwind.mdb";

class NorthwindDml : public ::testing::Test {
protected:
    // gtest builds a new fixture object for every test, so path_ is set again before each one.
    void SetUp() override {
        QRNL_REQUIRE_TESTDATA(kNorthwind);
        path_ = qrnl::testdata::copyToTemp(kNorthwind);
    }
    std::string path_;
};

// Each entry gives a statement, the row count it must report, and a query whose output must then
// equal the last string; columns join with ',' and rows with ' | ', and Null prints as NULL. New
// shippers are found by ShipperID > 3 because the file starts with three shippers, as the Count(*)
// case shows. The Products case doubles twelve category-1 prices, so the expected sum of 911.5 is
// twice the original 455.75.
TEST_F(NorthwindDml, StatementsChangeTheRowsTheySay) {
    dmltest::expectEachOnACopy(kNorthwind, {
        {"INSERT INTO Shippers (CompanyName, Phone) VALUES ('テスト運送', '03-1234-5678')", 1,
         "SELECT CompanyName, Phone FROM Shippers WHERE ShipperID > 3", "テスト運送,03-1234-5678"},
        {"INSERT INTO Shippers VALUES (Null, 'All columns', Null)", 1,
         "SELECT Count(*) FROM Shippers WHERE ShipperID > 3 AND Phone Is Null", "1"},
        {"INSERT INTO Shippers (CompanyName) SELECT CompanyName FROM Suppliers WHERE Country = 'Japan'", 2,
         "SELECT CompanyName FROM Shippers WHERE ShipperID > 3 ORDER BY CompanyName", "Mayumi's | Tokyo Traders"},
        {"UPDATE Shippers SET Phone = Null, CompanyName = CompanyName & '!' WHERE ShipperID = 2", 1,
         "SELECT CompanyName, Phone FROM Shippers WHERE ShipperID = 2", "United Package!,NULL"},
        {"UPDATE Products SET UnitPrice = UnitPrice * 2 WHERE CategoryID = 1", 12,
         "SELECT Sum(UnitPrice) FROM Products WHERE CategoryID = 1", "911.5"},
        {"UPDATE Shippers AS s SET s.Phone = 'same' WHERE s.ShipperID IN (SELECT ShipVia FROM Orders WHERE OrderID = 10248)",
         1, "SELECT ShipperID FROM Shippers WHERE Phone = 'same'", "3"},
        {"DELETE FROM [Order Details] WHERE OrderID = 10248", 3,
         "SELECT Count(*) FROM [Order Details] WHERE OrderID = 10248", "0"},
        {"DELETE * FROM Shippers WHERE ShipperID = 99", 0, "SELECT Count(*) FROM Shippers", "3"},
        // Cascades: an order takes its details along; a customer's new ID reaches its orders.
        {"DELETE Orders.* FROM Orders WHERE OrderID < 10250", 2,
         "SELECT Count(*) FROM [Order Details] WHERE OrderID < 10250", "0"},
        {"UPDATE Customers SET CustomerID = 'ZZZZZ' WHERE CustomerID = 'ALFKI'", 1,
         "SELECT Count(*) FROM Orders WHERE CustomerID = 'ZZZZZ'", "6"},
        {"TRUNCATE TABLE [Order Details]", 2155, "SELECT Count(*) FROM [Order Details]", "0"},
    });
}

// The statements run in order on one copy, so each meets the changes made before it. The ALFKI
// rename cascades into Orders, the ANATR delete cascades into Order Details, and the product
// delete then removes products that no remaining detail row references.
TEST_F(NorthwindDml, IndexesStayTrueThroughCascades) {
    const char* statements[] = {
        "UPDATE Customers SET CustomerID = 'ZZZZZ' WHERE CustomerID = 'ALFKI'",
        "DELETE FROM Orders WHERE CustomerID = 'ANATR'",
        "INSERT INTO Orders (CustomerID, EmployeeID, ShipVia, ShipName) SELECT CustomerID, 1, 2, CompanyName FROM Customers WHERE Country = 'Japan' OR Country = 'Mexico'",
        "UPDATE [Order Details] SET Quantity = Quantity * 2, UnitPrice = UnitPrice + 1 WHERE ProductID = 11",
        "DELETE FROM Products WHERE ProductID NOT IN (SELECT ProductID FROM [Order Details])",
    };
    for (const char* sql : statements) {
        auto affected = dmltest::run(path_, sql);
        // ASSERT stops at the first failure, since the later statements and the index checks
        // assume every earlier change went through.
        ASSERT_TRUE(affected.isOk()) << sql << ": " << affected.error().description;
    }
    for (const char* table : {"Customers", "Orders", "Order Details", "Products"})
        EXPECT_EQ(dmltest::indexProblems(path_, table), "") << table;
    // The INSERT … SELECT supplies a ShipName but no dates, so its rows are the ones this count
    // expects, five of them.
    EXPECT_EQ(dmltest::query(path_, "SELECT Count(*) FROM Orders WHERE ShipName Is Not Null AND ShippedDate Is Null AND OrderDate Is Null"), "5");
}

TEST_F(NorthwindDml, RefusedStatementsChangeNothing) {
    using jet::RuleError;
    // Builds the expected text with the same jet::ruleError factory and arguments, so the cases
    // follow its wording rather than a copied string.
    auto rule = [](RuleError r, std::initializer_list<std::string_view> args = {}) {
        return jet::ruleError(r, args).description;
    };
    struct Refusal {
        const char* statement;
        std::string description;  // empty: only that it fails
    } cases[] = {
        {"DELETE FROM Customers WHERE CustomerID = 'ALFKI'", rule(RuleError::RelatedRecordsExist, {"Orders"})},
        // Customers without orders come first in storage order: the statement fails part-way.
        {"DELETE FROM Customers", rule(RuleError::RelatedRecordsExist, {"Orders"})},
        {"TRUNCATE TABLE Customers", rule(RuleError::RelatedRecordsExist, {"Orders"})},
        {"UPDATE Employees SET EmployeeID = 100 WHERE EmployeeID = 1", rule(RuleError::FieldNotUpdatable, {"EmployeeID"})},
        {"UPDATE Shippers SET ShipperID = ShipperID + 10", rule(RuleError::FieldNotUpdatable, {"ShipperID"})},
        {"INSERT INTO Orders (CustomerID, EmployeeID) VALUES ('NOONE', 1)", rule(RuleError::RelatedRecordRequired, {"Customers"})},
        {"UPDATE Products SET CategoryID = 99 WHERE ProductID = 1", rule(RuleError::RelatedRecordRequired, {"Categories"})},
        {"INSERT INTO Shippers (Phone) VALUES ('1')", rule(RuleError::RequiredField, {"Shippers.CompanyName"})},
        {"UPDATE Products SET ProductName = Null WHERE ProductID = 77", rule(RuleError::RequiredField, {"Products.ProductName"})},
        {"INSERT INTO Shippers (CompanyName, Phone) VALUES ('x', '1234567890123456789012345')", rule(RuleError::FieldTooSmall)},
        // Northwind's validation rules, with its own validation texts.
        {"UPDATE [Order Details] SET Quantity = 0 WHERE OrderID = 10248", "Quantity must be greater than 0"},
        {"UPDATE Products SET UnitPrice = UnitPrice - 20 WHERE CategoryID = 1", "You must enter a positive number."},
        {"UPDATE Employees SET BirthDate = #2199-01-01# WHERE EmployeeID = 1", "Birth date can't be in the future."},
        {"INSERT INTO Shippers (CompanyName, Phone) VALUES ('x', 1), ('y', 2)", ""},
        {"INSERT INTO Shippers (Nope) VALUES (1)", rule(RuleError::UnknownInsertField, {"Nope"})},
        {"INSERT INTO Shippers VALUES (1)", rule(RuleError::ValueCountMismatch)},
        {"INSERT INTO Shippers (CompanyName) SELECT CompanyName, City FROM Suppliers", rule(RuleError::ValueCountMismatch)},
        {"INSERT INTO Shippers SELECT CompanyName, City FROM Suppliers", rule(RuleError::UnknownInsertField, {"City"})},
        {"INSERT INTO Products (ProductName, UnitsInStock) VALUES ('x', 40000)", rule(RuleError::NumericOverflow)},
        {"INSERT INTO Orders (OrderDate) VALUES ('not a date')", rule(RuleError::TypeMismatch)},
        {"INSERT INTO [Order Details] (OrderID, ProductID, UnitPrice, Quantity, Discount) VALUES (10248, 11, 1, 1, 0)",
         "インデックス、主キー、またはリレーションシップで値が重複しているので"},
        {"UPDATE Shippers SET Phone = [NewPhone]", "パラメータ"},
        {"UPDATE Shippers SET Nope = 1", "パラメータ"},
        {"INSERT INTO MSysObjects (Name) VALUES ('x')", rule(RuleError::ReadOnlyObject)},
        {"DELETE FROM [Ten Most Expensive Products]", rule(RuleError::NotUpdatableQuery)},
        {"DELETE FROM Nowhere", "Nowhere"},
        {"DELETE Orders.* FROM Customers", rule(RuleError::CannotDeleteFrom)},
    };
    // One snapshot serves every case, so a refused statement that wrote anything makes its own
    // comparison fail and every later one too.
    std::string before = dmltest::fileBytes(path_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        auto affected = dmltest::run(path_, c.statement);
        ASSERT_FALSE(affected.isOk());
        // A substring match lets short forms such as 'パラメータ' or the table name 'Nowhere' stand for
        // the whole message. An empty description is found at position 0, so it accepts any error.
        EXPECT_NE(affected.error().description.find(c.description), std::string::npos) << affected.error().description;
        EXPECT_TRUE(dmltest::fileBytes(path_) == before);
    }
}

// Parameters bind by their bracketed names. The same UPDATE without them appears among the refused
// cases.
TEST_F(NorthwindDml, ParametersAndAStatementSeenByMdbExport) {
    jet::sql::QueryParameters params;
    params.named.emplace_back("NewPhone", jet::Value::text("(03) 5555-0000"));
    params.named.emplace_back("Which", jet::Value::longInt(1));
    auto affected = dmltest::run(path_, "UPDATE Shippers SET Phone = [NewPhone] WHERE ShipperID = [Which]", params);
    ASSERT_TRUE(affected.isOk()) << affected.error().description;
    EXPECT_EQ(*affected, 1);
    affected = dmltest::run(path_, "INSERT INTO Shippers (CompanyName) VALUES ('日本通運')");
    ASSERT_TRUE(affected.isOk()) << affected.error().description;

    std::string exported = dmltest::mdbExport(path_, "Shippers");
    // An empty export is taken to mean the tool is missing, so the test is skipped rather than
    // failed; the checks above have already run.
    if (exported.empty()) GTEST_SKIP() << "mdb-export is not installed";
    // Row 1 must carry the new phone and row 2 its old one, which shows that [Which] = 1 limited
    // the change. The new shipper must appear with a field before its name, although the INSERT
    // gave none.
    EXPECT_NE(exported.find("1,\"Speedy Express\",\"(03) 5555-0000\""), std::string::npos) << exported;
    EXPECT_NE(exported.find(",\"日本通運\","), std::string::npos) << exported;
    EXPECT_NE(exported.find("2,\"United Package\",\"(503) 555-3199\""), std::string::npos) << exported;
}

}  // namespace
