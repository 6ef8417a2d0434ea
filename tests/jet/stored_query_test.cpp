/*
 * Turns lists of stored-query rows into the SQL text, query type, connect string and view status
 * that jet::rebuildStoredQuery and jet::buildQuerySql derive from them, and checks the type names
 * and the mapping from object flags. Small helpers build each QueryRow field by field, and each
 * kind of row keeps its own meaning in name1, name2, expression and flag. A parameterized suite
 * pairs row lists with the exact expected type and text, including the CRLF between clauses and
 * the closing semicolon. Plain tests cover ordering by the order key, a type taken from object
 * flags without a type row, view detection, and rows that must be refused.
 */
#include <gtest/gtest.h>

#include "jet/catalog/stored_query.h"

using jet::QueryRow;
using jet::QueryType;
namespace attr = jet::query_attr;

namespace {

// Fills every field the tests use and leaves `order` at its default, so rows are read in list
// order unless a test sets it; the flag defaults to Null (std::nullopt), which is not the same as
// a flag of 0.
QueryRow row(uint8_t attribute, std::string expression = "", std::optional<int16_t> flag = std::nullopt,
             std::string name1 = "", std::string name2 = "") {
    QueryRow r;
    r.attribute = attribute;
    r.expression = std::move(expression);
    r.flag = flag;
    r.name1 = std::move(name1);
    r.name2 = std::move(name2);
    return r;
}
// The type code goes in flag; name1 holds the append or make-table target, or the pass-through
// connect string, and expression holds the statement text of data-definition and pass-through
// queries, as the cases below expect.
QueryRow typeRow(int16_t type, std::string name1 = "", std::string expression = "") {
    return row(attr::Type, std::move(expression), type, std::move(name1));
}
// name1 is the table and name2 its alias; a derived table instead puts its SQL in expression and
// its alias in name2, with name1 left empty.
QueryRow table(std::string name, std::string alias = "") { return row(attr::Table, "", {}, name, alias); }
// name1 is the alias printed after AS, and name2 is the target column of an append or the SET
// target of an update; the flag defaults to 0 rather than Null.
QueryRow column(std::string expr, std::string as = "", int16_t flag = 0, std::string target = "") {
    return row(attr::Column, expr, flag, as, target);
}
// The ON condition goes in expression, the join kind in flag, and the left and right table names
// in name1 and name2.
QueryRow join(std::string left, std::string right, int16_t kind, std::string on) {
    return row(attr::Join, on, kind, left, right);
}
// The option bits go in flag and the TOP value, as text, in name1.
QueryRow options(int16_t bits, std::string top = "") { return row(attr::Options, "", bits, top); }

// `name` becomes the test name suffix, so it must stay a valid identifier and be unique across
// kCases.
struct RebuildCase {
    const char* name;
    std::vector<QueryRow> rows;
    QueryType type;
    std::string sql;
};

class StoredQueryRebuild : public testing::TestWithParam<RebuildCase> {};

// ASSERT stops the case on an error before `q->` is read, and it prints the reader's description.
TEST_P(StoredQueryRebuild, GivesTheAccessSqlText) {
    const RebuildCase& c = GetParam();
    auto q = jet::rebuildStoredQuery(c.rows);
    ASSERT_TRUE(q.isOk()) << q.error().description;
    EXPECT_EQ(q->type, c.type);
    EXPECT_EQ(q->sql, c.sql);
}

// Expected texts separate clauses with CRLF and end in one semicolon. In the first case, two join
// rows for the same Table3/Table2 pair merge into one ON, each condition in parentheses and joined
// by AND, and the earlier join is parenthesised as the left operand. Parameter names are bracketed
// when they contain a space and kept as they are when already bracketed or non-ASCII. A union
// part's trailing whitespace and semicolon are dropped, and so is the trailing NUL of a
// data-definition text. The append flag 0x8000, stored as int16_t, selects VALUES instead of
// SELECT.
const RebuildCase kCases[] = {
    {"SelectWithNestedJoinsAndTwoConditions",
     {typeRow(1), options(2), table("Table1"), table("Table2"), table("Table3"), column("Table1.*"),
      column("Table2.col1"), join("Table1", "Table3", 2, "Table1.col1 = Table3.col1"),
      join("Table3", "Table2", 1, "Table3.col1 = Table2.col1"),
      join("Table3", "Table2", 1, "Table3.col1 = Table2.col2"), row(attr::Where, "((Table2.col2)=\"foo\")"),
      row(attr::OrderBy, "Table2.col1")},
     QueryType::Select,
     "SELECT DISTINCT Table1.*, Table2.col1\r\n"
     "FROM (Table1 LEFT JOIN Table3 ON Table1.col1 = Table3.col1) INNER JOIN Table2 ON (Table3.col1 = "
     "Table2.col1) AND (Table3.col1 = Table2.col2)\r\n"
     "WHERE ((Table2.col2)=\"foo\")\r\n"
     "ORDER BY Table2.col1;"},
    {"JoinsNestInStoredOrderAroundTheGroupHoldingATable",
     {table("Shippers"), table("Products"), table("Employees"), table("Customers"), table("Orders"),
      table("Order Details"), column("Orders.OrderID"),
      join("Customers", "Orders", 1, "Customers.CustomerID=Orders.CustomerID"),
      join("Employees", "Orders", 1, "Employees.EmployeeID=Orders.EmployeeID"),
      join("Orders", "Order Details", 1, "Orders.OrderID=[Order Details].OrderID"),
      join("Products", "Order Details", 1, "Products.ProductID=[Order Details].ProductID"),
      join("Shippers", "Orders", 1, "Shippers.ShipperID=Orders.ShipVia")},
     QueryType::Select,
     "SELECT Orders.OrderID\r\n"
     "FROM Shippers INNER JOIN (Products INNER JOIN ((Employees INNER JOIN (Customers INNER JOIN Orders ON "
     "Customers.CustomerID=Orders.CustomerID) ON Employees.EmployeeID=Orders.EmployeeID) INNER JOIN [Order "
     "Details] ON Orders.OrderID=[Order Details].OrderID) ON Products.ProductID=[Order Details].ProductID) ON "
     "Shippers.ShipperID=Orders.ShipVia;"},
    {"TopDescendingAndAliases",
     {typeRow(1), options(0x10 | 0x08, "10"), table("Products", "P"),
      column("P.ProductName", "Ten Most"), column("P.UnitPrice"), row(attr::OrderBy, "P.UnitPrice", {}, "D")},
     QueryType::Select,
     "SELECT DISTINCTROW TOP 10 P.ProductName AS [Ten Most], P.UnitPrice\r\nFROM Products AS P\r\n"
     "ORDER BY P.UnitPrice DESC;"},
    {"TopPercentAllFieldsOwnerAccess",
     {typeRow(1), options(0x01 | 0x04 | 0x10 | 0x20, "5"), table("T")},
     QueryType::Select, "SELECT TOP 5 PERCENT *\r\nFROM T\r\nWITH OWNERACCESS OPTION;"},
    {"HiddenRowSourceWithoutTypeRowAndValueParameter",
     {row(attr::Start, "", 0), row(attr::Parameter, "", 0, "__CategoryID"), options(9),
      table("Products", "Categories"), row(attr::Where, "([__CategoryID] = CategoryID)"), row(attr::End)},
     QueryType::Select,
     "PARAMETERS __CategoryID Value;\r\nSELECT DISTINCTROW *\r\nFROM Products AS Categories\r\n"
     "WHERE ([__CategoryID] = CategoryID);"},
    {"ParametersAreBracketedOnlyWhenNeeded",
     {row(attr::Parameter, "", 8, "[Beginning Date]"), row(attr::Parameter, "", 10, "User Name"),
      row(attr::Parameter, "", 4, "開始日"), table("Orders"), column("Orders.OrderID")},
     QueryType::Select,
     "PARAMETERS [Beginning Date] DateTime, [User Name] Text ( 255 ), 開始日 Long;\r\n"
     "SELECT Orders.OrderID\r\nFROM Orders;"},
    {"DerivedTableInALeftJoin",
     {table("社員所属"), row(attr::Table, "select * from 勤怠 where 年 = ?", {}, "", "chk"),
      column("社員所属.社員番号", "sNum"), column("chk.*"),
      join("社員所属", "chk", 2, "社員所属.社員番号 = chk.社員番号"), row(attr::Where, "社員所属.社員番号 > 0")},
     QueryType::Select,
     "SELECT 社員所属.社員番号 AS sNum, chk.*\r\n"
     "FROM 社員所属 LEFT JOIN (select * from 勤怠 where 年 = ?) AS chk ON 社員所属.社員番号 = chk.社員番号\r\n"
     "WHERE 社員所属.社員番号 > 0;"},
    {"ExternalDatabase",
     {typeRow(1), table("Customers"), column("Customers.City"), row(attr::RemoteDb, "dBASE IV;", 2, "C:\\data")},
     QueryType::Select, "SELECT Customers.City\r\nFROM Customers IN 'C:\\data' [dBASE IV;];"},
    {"AppendSelectListsTargetColumns",
     {typeRow(3, "Table3"), column("[Table1].[col2]", "", 0, "col2"), column("[Table2].[col3]", "", 0, "col 3"),
      table("Table1"), table("Table2"), join("Table1", "Table2", 1, "[Table1].[col1]=[Table2].[col1]")},
     QueryType::Append,
     "INSERT INTO Table3 ( col2, [col 3] )\r\nSELECT [Table1].[col2], [Table2].[col3]\r\n"
     "FROM Table1 INNER JOIN Table2 ON [Table1].[col1]=[Table2].[col1];"},
    {"AppendValues",
     {typeRow(3, "Log Book"), column("1", "", static_cast<int16_t>(0x8000), "Id"),
      column("\"x\"", "", static_cast<int16_t>(0x8000), "Note")},
     QueryType::Append, "INSERT INTO [Log Book] ( Id, Note )\r\nVALUES (1, \"x\");"},
    {"UpdateWithParameter",
     {typeRow(4), options(0), table("Table1"), column("\"foo\"", "", 0, "Table1.col1"),
      column("[User Name]", "", 0, "[Table2].[col1]"), row(attr::Where, "(((Table1.col2) Is Not Null))"),
      row(attr::Parameter, "", 10, "User Name")},
     QueryType::Update,
     "PARAMETERS [User Name] Text ( 255 );\r\n"
     "UPDATE Table1 SET Table1.col1 = \"foo\", [Table2].[col1] = [User Name]\r\n"
     "WHERE (((Table1.col2) Is Not Null));"},
    {"Delete",
     {typeRow(5), options(0), table("Table1"), column("Table1.col1"), column("Table1.col2"),
      row(attr::Where, "(((Table1.col1)>\"blah\"))")},
     QueryType::Delete,
     "DELETE Table1.col1, Table1.col2\r\nFROM Table1\r\nWHERE (((Table1.col1)>\"blah\"));"},
    {"MakeTableWithGroupingAndRightJoin",
     {typeRow(2, "Table4"), options(0), table("Table2"), table("Table1"), table("Table3"),
      column("Max(Table2.col1)", "MaxOfcol1"), row(attr::GroupBy, "Table2.col2", 0), column("Table2.col2"),
      join("Table2", "Table1", 1, "Table2.col1 = Table1.col2"), join("Table1", "Table3", 3, "Table1.col2 = Table3.col3"),
      row(attr::Having, "(((Max(Table2.col1))=\"buzz\"))")},
     QueryType::MakeTable,
     "SELECT Max(Table2.col1) AS MaxOfcol1, Table2.col2 INTO Table4\r\n"
     "FROM (Table2 INNER JOIN Table1 ON Table2.col1 = Table1.col2) RIGHT JOIN Table3 ON Table1.col2 = Table3.col3\r\n"
     "GROUP BY Table2.col2\r\nHAVING (((Max(Table2.col1))=\"buzz\"));"},
    {"Crosstab",
     {typeRow(6), table("Orders"), column("Sum([Amount])", "Total", 0), column("Orders.Customer", "", 2),
      column("Year([OrderDate])", "OrderYear", 2),
      column("\"Qtr \" & DatePart(\"q\",[OrderDate]) In (\"Qtr 1\",\"Qtr 2\")", "", 1),
      row(attr::Where, "(((Orders.OrderDate) Between #1/1/1997# And #12/31/1997#))"),
      row(attr::GroupBy, "Orders.Customer", 2), row(attr::GroupBy, "Year([OrderDate])", 2),
      row(attr::GroupBy, "\"Qtr \" & DatePart(\"q\",[OrderDate])", 1), row(attr::OrderBy, "Orders.Customer")},
     QueryType::Crosstab,
     "TRANSFORM Sum([Amount]) AS Total\r\n"
     "SELECT Orders.Customer, Year([OrderDate]) AS OrderYear\r\nFROM Orders\r\n"
     "WHERE (((Orders.OrderDate) Between #1/1/1997# And #12/31/1997#))\r\n"
     "GROUP BY Orders.Customer, Year([OrderDate])\r\nORDER BY Orders.Customer\r\n"
     "PIVOT \"Qtr \" & DatePart(\"q\",[OrderDate]) In (\"Qtr 1\",\"Qtr 2\");"},
    {"UnionDistinct",
     {typeRow(9), options(3), row(attr::Table, "SELECT City FROM Customers \r\n", {}, "", "X7YZ_____1"),
      row(attr::Table, "SELECT City FROM Suppliers", {}, "", "X7YZ_____2"), row(attr::OrderBy, "City")},
     QueryType::Union, "SELECT City FROM Customers\r\nUNION SELECT City FROM Suppliers\r\nORDER BY City;"},
    {"UnionAll",
     {typeRow(9), options(1), row(attr::Table, "Select a from T1", {}, "", "X7YZ_____1"),
      row(attr::Table, "Select a from T2;", {}, "", "X7YZ_____2")},
     QueryType::Union, "Select a from T1\r\nUNION ALL Select a from T2;"},
    {"DataDefinitionKeepsItsText",
     {typeRow(7, "", std::string("CREATE TABLE Table5 (col1 CHAR, col2 CHAR);") + '\0')},
     QueryType::DataDefinition, "CREATE TABLE Table5 (col1 CHAR, col2 CHAR);"},
};

// The lambda names each instantiation after its case instead of an index, so a failure reports the
// case name.
INSTANTIATE_TEST_SUITE_P(Rows, StoredQueryRebuild, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RebuildCase>& i) { return std::string(i.param.name); });

// The type row's name1 comes back as `connect` and its expression as the SQL text unchanged; a
// pass-through is never reported as a view.
TEST(StoredQuery, PassThroughKeepsTextAndConnectString) {
    auto q = jet::rebuildStoredQuery({typeRow(8, "ODBC;DSN=x", "ALTER TABLE T DROP COLUMN c;")});
    ASSERT_TRUE(q.isOk());
    EXPECT_EQ(q->type, QueryType::PassThrough);
    EXPECT_EQ(q->sql, "ALTER TABLE T DROP COLUMN c;");
    EXPECT_EQ(q->connect, "ODBC;DSN=x");
    EXPECT_FALSE(q->isView());
}

// The order keys win over list position: `first` carries 0x01 and `second` 0x02, so "a" comes
// before "b" although the list holds b first; buildQuerySql returns the text alone.
TEST(StoredQuery, RowsFollowTheirOrderKeyWhenTheyHaveOne) {
    QueryRow second = column("b");
    second.order = {0x02};
    QueryRow first = column("a");
    first.order = {0x01};
    EXPECT_EQ(jet::buildQuerySql({table("T"), second, first}), "SELECT a, b\r\nFROM T;");
}

// There is no type row, so the type comes from the second argument; 0x30 gives Update, and the
// column's name2 "T.b" becomes the SET target with its expression "T.a" as the value.
TEST(StoredQuery, TypeComesFromObjectFlagsWithoutATypeRow) {
    auto q = jet::rebuildStoredQuery({table("T"), column("T.a", "", 0, "T.b")}, 0x30u);
    ASSERT_TRUE(q.isOk());
    EXPECT_EQ(q->type, QueryType::Update);
    EXPECT_EQ(q->sql, "UPDATE T SET T.b = T.a;");
}

// Only the first case is a view: the same select with a parameter row, a delete, and a union all
// are not.
TEST(StoredQuery, OnlyPlainSelectsWithoutParametersAreViews) {
    struct Case { std::vector<QueryRow> rows; bool view; };
    const Case cases[] = {
        {{typeRow(1), table("T"), column("T.a")}, true},
        {{typeRow(1), table("T"), column("T.a"), row(attr::Parameter, "", 4, "p")}, false},
        {{typeRow(5), table("T"), column("T.a")}, false},
        {{typeRow(9), options(3), row(attr::Table, "select 1", {}, "", "X7YZ_____1"),
          row(attr::Table, "select 2", {}, "", "X7YZ_____2")}, false},
    };
    // On a mismatch, the rebuilt SQL is streamed out to show which case failed.
    for (const auto& c : cases) {
        auto q = jet::rebuildStoredQuery(c.rows);
        ASSERT_TRUE(q.isOk());
        EXPECT_EQ(q->isView(), c.view) << q->sql;
    }
}

// 0x08000003 still maps to Select, so bits above the low byte do not block a match, while 0x90
// matches no type and gives nullopt.
TEST(StoredQuery, TypeNamesAndObjectFlags) {
    EXPECT_STREQ(jet::queryTypeName(QueryType::Crosstab), "crosstab");
    EXPECT_STREQ(jet::queryTypeName(QueryType::PassThrough), "pass-through");
    EXPECT_EQ(jet::queryTypeFromObjectFlags(0x08000003u), QueryType::Select);
    EXPECT_EQ(jet::queryTypeFromObjectFlags(128), QueryType::Union);
    EXPECT_EQ(jet::queryTypeFromObjectFlags(0x90), std::nullopt);
}

// Each list contradicts itself: a join to a table that is not listed, join kind 7, a table joined
// to itself, parameter type 99, a union with one part, a crosstab holding one kind of column only,
// and an append and a make-table with no target name.
TEST(StoredQuery, ContradictoryRowsGiveAnErrorNotText) {
    const std::vector<QueryRow> broken[] = {
        {table("A"), join("A", "Missing", 1, "A.x = Missing.x")},
        {table("A"), table("B"), join("A", "B", 7, "A.x = B.x")},
        {table("A"), join("A", "A", 1, "A.x = A.y")},
        {table("A"), row(attr::Parameter, "", 99, "p")},
        {typeRow(9), row(attr::Table, "select 1", {}, "", "X7YZ_____1")},
        {typeRow(6), table("A"), column("A.x", "", 2)},
        {typeRow(3), column("1", "", 0, "x")},
        {typeRow(2), table("A")},
    };
    // Builds 5001 tables chained by 5000 joins, each joining the previous table to the next; the
    // test expects this chain to be refused like the broken lists.
    std::vector<QueryRow> endlessJoins;
    for (int i = 0; i <= 5000; ++i) {
        endlessJoins.push_back(table("T" + std::to_string(i)));
        if (i) endlessJoins.push_back(join("T" + std::to_string(i - 1), "T" + std::to_string(i), 1, "x"));
    }
    // Copies the array into a vector so that the join chain can be appended and checked in the
    // same loop.
    std::vector<std::vector<QueryRow>> all(std::begin(broken), std::end(broken));
    all.push_back(endlessJoins);
    for (const auto& rows : all) {
        auto q = jet::rebuildStoredQuery(rows);
        ASSERT_FALSE(q.isOk());
        // The error must contain the fixed message searched for here, and buildQuerySql must give
        // an empty string for the same rows instead of partial text.
        EXPECT_NE(q.error().description.find("クエリの定義が壊れています"), std::string::npos);
        EXPECT_EQ(jet::buildQuerySql(rows), "");
    }
}

}  // namespace
