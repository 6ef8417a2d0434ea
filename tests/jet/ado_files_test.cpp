// The access layer over the real databases: opening through both providers, the field type codes
// each provider gives, the schema rowsets of Northwind, and the error paths.
#include <gtest/gtest.h>

#include "ado_field_value.h"
#include "jet/ado/ado_errors.h"
#include "jet/ado/connection.h"
#include "jet/ado/value_text.h"
#include "testdata_helpers.h"

using namespace jet::ado;
using jet::Status;
using jet::Value;

namespace {

const char* kNorthwind = "mdb/jet4/northwind.mdb";
const char* kJet3 = "mdb/jet3/test2V1997.mdb";
const char* kProtected = "mdb/jet4/password2000.mdb";

std::string connectionString(Provider provider, const std::string& file, const std::string& password = "") {
    return buildConnectionString({provider, qrnl::testdata::path(file), password});
}

class AdoFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qrnl::testdata::exists(kNorthwind))
            GTEST_SKIP() << "test databases not found under " << qrnl::testdata::root() << " (set QRNL_TESTDATA)";
    }

    std::unique_ptr<Recordset> schema(Connection& c, Schema s, std::vector<std::string> restrictions = {}) {
        auto rs = c.OpenSchema(s, restrictions);
        EXPECT_TRUE(rs.isOk()) << (rs.isOk() ? "" : rs.error().description);
        return rs.isOk() ? std::move(rs.value()) : nullptr;
    }
};

std::vector<std::string> columnOf(Recordset& rs, const std::string& name) {
    std::vector<std::string> out;
    EXPECT_TRUE(rs.MoveFirst());
    while (!rs.IsEOF()) {
        const Value& v = adotest::fieldValue(rs, name);
        out.push_back(v.isNull() ? "<null>" : valueText(v));
        EXPECT_TRUE(rs.MoveNext());
    }
    return out;
}

// Rows whose `keyColumn` equals `key`, as the texts of `column`.
std::vector<std::string> columnWhere(Recordset& rs, const std::string& keyColumn, const std::string& key,
                                     const std::string& column) {
    std::vector<std::string> out;
    EXPECT_TRUE(rs.MoveFirst());
    while (!rs.IsEOF()) {
        if (valueText(adotest::fieldValue(rs, keyColumn)) == key) {
            const Value& v = adotest::fieldValue(rs, column);
            out.push_back(v.isNull() ? "<null>" : valueText(v));
        }
        EXPECT_TRUE(rs.MoveNext());
    }
    return out;
}

using Strings = std::vector<std::string>;

TEST_F(AdoFiles, OpenFailuresCarryTheProvidersNumberAndText) {
    struct Case {
        Provider provider;
        std::string file;
        std::string password;
        int32_t number;
        std::string description;
    };
    std::string missing = qrnl::testdata::path("mdb/jet4/no_such_file.mdb");
    std::string northwind = qrnl::testdata::path(kNorthwind);
    std::string readme = qrnl::testdata::path("README.md");
    const Case cases[] = {
        {Provider::Jet40, "mdb/jet4/no_such_file.mdb", "", errnum::JetFailure, "ファイル '" + missing + "' が見つかりません。"},
        {Provider::Jet351, kNorthwind, "", errnum::JetFailure, "データベース形式 '" + northwind + "' を認識できません。"},
        {Provider::Jet40, "README.md", "", errnum::JetFailure, "データベース形式 '" + readme + "' を認識できません。"},
        {Provider::Jet40, kProtected, "", errnum::BadPassword, "パスワードが不正です。"},
        {Provider::Jet40, kProtected, "Password", errnum::BadPassword, "パスワードが不正です。"},
    };
    for (const auto& c : cases) {
        Connection conn;
        Status s = conn.Open(connectionString(c.provider, c.file, c.password));
        ASSERT_FALSE(s.isOk()) << c.file;
        EXPECT_EQ(s.error().number, c.number) << c.file;
        EXPECT_EQ(s.error().description, c.description) << c.file;
        EXPECT_FALSE(conn.isOpen());
        EXPECT_EQ(conn.Execute("SELECT 1").error().number, errnum::ConnectionUnusable);
    }
}

TEST_F(AdoFiles, EachProviderOpensTheFilesItKnows) {
    struct Case {
        Provider provider;
        const char* file;
        const char* password;
    };
    const Case cases[] = {
        {Provider::Jet40, kNorthwind, ""},
        {Provider::Jet40, kJet3, ""},
        {Provider::Jet351, kJet3, ""},
        {Provider::Jet40, kProtected, "password"},
    };
    for (const auto& c : cases) {
        Connection conn;
        Status s = conn.Open(connectionString(c.provider, c.file, c.password));
        EXPECT_TRUE(s.isOk()) << c.file << ": " << (s.isOk() ? "" : s.error().description);
        EXPECT_TRUE(conn.isOpen());
    }
}

TEST_F(AdoFiles, FieldsOfATableCarryEachProvidersTypeCodes) {
    struct Case {
        Provider provider;
        const char* file;
        const char* sql;
        const char* field;
        int type;
        int definedSize;
        bool nullable;
    };
    const Case cases[] = {
        {Provider::Jet40, kNorthwind, "SELECT * FROM Products WHERE 1 = 0", "ProductID", 3, 4, true},
        {Provider::Jet40, kNorthwind, "SELECT * FROM Products WHERE 1 = 0", "ProductName", 202, 40, false},
        {Provider::Jet40, kNorthwind, "SELECT * FROM Products WHERE 1 = 0", "UnitPrice", 6, 8, true},
        {Provider::Jet40, kNorthwind, "SELECT * FROM Products WHERE 1 = 0", "UnitsInStock", 2, 2, true},
        {Provider::Jet40, kNorthwind, "SELECT * FROM Products WHERE 1 = 0", "Discontinued", 11, 2, false},
        {Provider::Jet40, kNorthwind, "SELECT * FROM Orders WHERE 1 = 0", "OrderDate", 7, 8, true},
        {Provider::Jet40, kNorthwind, "SELECT * FROM Categories WHERE 1 = 0", "Description", 203, 536870910, true},
        {Provider::Jet40, kNorthwind, "SELECT * FROM Categories WHERE 1 = 0", "Picture", 205, 1073741823, true},
        {Provider::Jet40, kJet3, "SELECT * FROM MSP_PROJECTS WHERE 1 = 0", "PROJ_PROP_AUTHOR", 203, 536870910, true},
        {Provider::Jet351, kJet3, "SELECT * FROM MSP_PROJECTS WHERE 1 = 0", "PROJ_PROP_AUTHOR", 201, 1073741823,
         true},
        {Provider::Jet351, "mdb/jet3/testV1997.mdb", "SELECT * FROM Table1 WHERE 1 = 0", "A", 200, 50, true},
        {Provider::Jet40, "mdb/jet3/testV1997.mdb", "SELECT * FROM Table1 WHERE 1 = 0", "A", 202, 50, true},
        {Provider::Jet351, "mdb/jet3/testV1997.mdb", "SELECT * FROM Table1 WHERE 1 = 0", "C", 17, 1, true},
        {Provider::Jet351, "mdb/jet3/testV1997.mdb", "SELECT * FROM Table4 WHERE 1 = 0", "data", 72, 16, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " / " + c.field);
        Recordset rs;
        Status s = rs.Open(c.sql, connectionString(c.provider, c.file), CursorType::Dynamic, LockType::Optimistic);
        ASSERT_TRUE(s.isOk()) << s.error().description;
        EXPECT_TRUE(rs.IsEOF());
        const Field* f = rs.Fields().find(c.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(static_cast<int>(f->Type()), c.type);
        EXPECT_EQ(f->DefinedSize(), c.definedSize);
        EXPECT_EQ((f->Attributes() & fieldattr::IsNullable) != 0, c.nullable);
    }
}

TEST_F(AdoFiles, QueriesReadRowsAndBadSqlIsRefused) {
    std::string cs = connectionString(Provider::Jet40, kNorthwind);
    Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT CategoryID, CategoryName FROM Categories ORDER BY CategoryID", cs,
                        CursorType::Keyset, LockType::ReadOnly));
    auto first = rs.GetString(adClipString, 1);
    ASSERT_TRUE(first.isOk());
    EXPECT_EQ(*first, "1\tBeverages\r");
    ASSERT_TRUE(rs.MoveLast());
    EXPECT_EQ(rs.RecordCount(), 8);
    EXPECT_EQ(rs.AddNew().error().number, errnum::NotCapable);  // read-only lock

    Recordset bad;
    Status s = bad.Open("SELEC * FROM Categories", cs, CursorType::Dynamic, LockType::ReadOnly);
    ASSERT_FALSE(s.isOk());
    EXPECT_EQ(s.error().number, jet::err::SyntaxError);
    EXPECT_FALSE(bad.isOpen());

    Connection conn;
    ASSERT_TRUE(conn.Open(cs));
    int32_t affected = 12345;
    Status missing = conn.Execute("DELETE FROM NoSuchTable", &affected);
    EXPECT_FALSE(missing.isOk());
    EXPECT_EQ(affected, 12345);
    EXPECT_FALSE(conn.Execute("UPDATE Categories SET CategoryName = 'x' WHERE 1 = 0").isOk());
    EXPECT_FALSE(conn.Execute("DROP INDEX [x] ON [Categories]").isOk());
}

// A forward-only cursor lets go of the rows behind it: it reads every row once, in the same order,
// and refuses to move back.
TEST_F(AdoFiles, ForwardOnlyCursorReadsEveryRowOnceAndCannotGoBack) {
    std::string cs = connectionString(Provider::Jet40, kNorthwind);
    const std::string sql = "SELECT OrderID, ProductID FROM [Order Details] ORDER BY OrderID, ProductID";
    Recordset keyset;
    ASSERT_TRUE(keyset.Open(sql, cs, CursorType::Keyset, LockType::ReadOnly));
    auto all = keyset.GetString();
    ASSERT_TRUE(all.isOk());

    Connection conn;
    ASSERT_TRUE(conn.Open(cs));
    Recordset forward;
    ASSERT_TRUE(forward.Open(sql, conn, CursorType::ForwardOnly, LockType::ReadOnly));
    EXPECT_EQ(forward.RecordCount(), -1);
    EXPECT_EQ(forward.MoveLast().error().number, errnum::NotCapable);
    ASSERT_TRUE(forward.MoveNext());
    EXPECT_EQ(forward.MoveFirst().error().number, errnum::NotCapable);
    std::string rest;
    while (!forward.IsEOF()) {
        auto row = forward.GetString(adClipString, 1);
        ASSERT_TRUE(row.isOk());
        rest += *row;
    }
    EXPECT_EQ(all->substr(all->find('\r') + 1), rest);
}

TEST_F(AdoFiles, NorthwindTablesAndQueries) {
    Connection conn;
    ASSERT_TRUE(conn.Open(connectionString(Provider::Jet40, kNorthwind)));
    auto tables = schema(conn, Schema::Tables);
    ASSERT_TRUE(tables);
    EXPECT_EQ(columnWhere(*tables, "TABLE_TYPE", "TABLE", "TABLE_NAME"),
              (Strings{"Categories", "Customers", "Employees", "Order Details", "Orders", "Paste Errors", "Products",
                       "Shippers", "Suppliers"}));
    EXPECT_EQ(columnWhere(*tables, "TABLE_TYPE", "SYSTEM TABLE", "TABLE_NAME"),
              (Strings{"MSysACEs", "MSysObjects", "MSysQueries", "MSysRelationships"}));
    EXPECT_EQ(columnWhere(*tables, "TABLE_NAME", "MSysAccessObjects", "TABLE_TYPE"), Strings{"ACCESS TABLE"});
    EXPECT_EQ(columnWhere(*tables, "TABLE_NAME", "Categories", "DATE_CREATED"), Strings{"1995/09/13 10:51:30"});
    EXPECT_EQ(columnWhere(*tables, "TABLE_NAME", "Invoices", "TABLE_TYPE"), Strings{"VIEW"});
    EXPECT_TRUE(columnWhere(*tables, "TABLE_NAME", "Sales by Year", "TABLE_TYPE").empty());

    auto views = schema(conn, Schema::Views, {"", "", "Ten Most Expensive Products"});
    ASSERT_TRUE(views);
    auto definition = columnOf(*views, "VIEW_DEFINITION");
    ASSERT_EQ(definition.size(), 1u);
    EXPECT_EQ(definition[0].rfind("SELECT TOP 10 ", 0), 0u) << definition[0];

    auto procedures = schema(conn, Schema::Procedures);
    ASSERT_TRUE(procedures);
    auto names = columnOf(*procedures, "PROCEDURE_NAME");
    for (const char* name : {"Customers and Suppliers by City", "Employee Sales by Country",
                             "Quarterly Orders by Product", "Sales by Year"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    auto crosstab = columnWhere(*procedures, "PROCEDURE_NAME", "Quarterly Orders by Product", "PROCEDURE_DEFINITION");
    ASSERT_EQ(crosstab.size(), 1u);
    EXPECT_EQ(crosstab[0].rfind("TRANSFORM ", 0), 0u);
}

TEST_F(AdoFiles, NorthwindKeysIndexesAndRelationships) {
    Connection conn;
    ASSERT_TRUE(conn.Open(connectionString(Provider::Jet40, kNorthwind)));

    auto indexes = schema(conn, Schema::Indexes, {"", "", "", "", "Order Details"});
    ASSERT_TRUE(indexes);
    EXPECT_EQ(columnWhere(*indexes, "INDEX_NAME", "PrimaryKey", "COLUMN_NAME"), (Strings{"OrderID", "ProductID"}));
    EXPECT_EQ(columnWhere(*indexes, "INDEX_NAME", "PrimaryKey", "UNIQUE"), (Strings{"True", "True"}));
    EXPECT_EQ(columnWhere(*indexes, "INDEX_NAME", "OrderID", "UNIQUE"), Strings{"False"});
    EXPECT_EQ(columnWhere(*indexes, "INDEX_NAME", "OrderID", "COLLATION"), Strings{"1"});

    auto constraints = schema(conn, Schema::TableConstraints, {"", "", "", "", "", "Orders"});
    ASSERT_TRUE(constraints);
    EXPECT_EQ(columnOf(*constraints, "CONSTRAINT_NAME"),
              (Strings{"CustomersOrders", "EmployeesOrders", "PrimaryKey", "ShippersOrders"}));
    EXPECT_EQ(columnOf(*constraints, "CONSTRAINT_TYPE"),
              (Strings{"FOREIGN KEY", "FOREIGN KEY", "PRIMARY KEY", "FOREIGN KEY"}));
    auto unique = schema(conn, Schema::TableConstraints, {"", "", "", "", "", "Categories"});
    ASSERT_TRUE(unique);
    EXPECT_EQ(columnWhere(*unique, "CONSTRAINT_TYPE", "UNIQUE", "CONSTRAINT_NAME"), Strings{"CategoryName"});

    auto usage = schema(conn, Schema::ConstraintColumnUsage, {"", "", "Order Details"});
    ASSERT_TRUE(usage);
    EXPECT_EQ(columnWhere(*usage, "CONSTRAINT_NAME", "PrimaryKey", "COLUMN_NAME"), (Strings{"OrderID", "ProductID"}));
    EXPECT_EQ(columnWhere(*usage, "CONSTRAINT_NAME", "OrdersOrder Details", "COLUMN_NAME"), Strings{"OrderID"});

    auto keys = schema(conn, Schema::ForeignKeys, {"", "", "", "", "", "Order Details"});
    ASSERT_TRUE(keys);
    EXPECT_EQ(columnOf(*keys, "FK_NAME"), (Strings{"OrdersOrder Details", "ProductsOrder Details"}));
    EXPECT_EQ(columnOf(*keys, "PK_TABLE_NAME"), (Strings{"Orders", "Products"}));
    EXPECT_EQ(columnOf(*keys, "PK_COLUMN_NAME"), (Strings{"OrderID", "ProductID"}));
    EXPECT_EQ(columnOf(*keys, "DELETE_RULE"), (Strings{"CASCADE", "NO ACTION"}));

    auto columns = schema(conn, Schema::Columns, {"", "", "Products"});
    ASSERT_TRUE(columns);
    EXPECT_EQ(columnWhere(*columns, "COLUMN_NAME", "UnitPrice", "COLUMN_DEFAULT"), Strings{"0"});
    EXPECT_EQ(columnWhere(*columns, "COLUMN_NAME", "ProductID", "COLUMN_DEFAULT"), Strings{"<null>"});
    EXPECT_EQ(columnWhere(*columns, "COLUMN_NAME", "ProductName", "IS_NULLABLE"), Strings{"False"});
    EXPECT_EQ(columnWhere(*columns, "COLUMN_NAME", "UnitPrice", "ORDINAL_POSITION"), Strings{"6"});
}

}  // namespace
