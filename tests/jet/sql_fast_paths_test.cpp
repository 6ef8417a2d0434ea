// The faster ways of answering a SELECT give exactly the rows of the plain ones: a small TOP over
// ORDER BY against a full sort, DISTINCT by hashing against DISTINCT by sorting, and on files
// Access wrote, text seeks, reads along the primary key and decoding only the columns read against
// statements the planner cannot speed up (a column behind & '' or + 0, an EXISTS that keeps every
// column). On the 200,000-row file the text seeks still answer with a data page of the table
// damaged, which only a statement that never scans can.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "jet/catalog/database.h"
#include "jet/rows/table_cursor.h"
#include "jet/sql/database_source.h"
#include "jet/sql/definition_execute.h"
#include "jet/sql/plan_nodes.h"
#include "jet/sql/spill.h"
#include "page_damage.h"
#include "support/oracles.h"
#include "sql_query_fixture.h"
#include "testdata_helpers.h"

namespace {

using jet::Value;
using jet::sql::Row;

std::string rowsText(jet::sql::RowIterator& it) {
    std::string out;
    Row row;
    while (it.next(row)) {
        for (const auto& v : row) out += (v.isNull() ? std::string("NULL") : jet::sql::toText(v)) + "|";
        out += "\n";
    }
    return out;
}

// Rows with ties of every kind: the same text in other letter cases, Nulls, repeated numbers; the
// last column numbers the rows so any change of order among equals shows.
std::vector<Row> awkwardRows() {
    const Value texts[] = {Value::text("Osaka"), Value::text("osaka"), Value::text("OSAKA"), Value::text("Tokyo"),
                           Value::text("tokyo"), Value(), Value::text(""), Value::text("ab")};
    const Value numbers[] = {Value(), Value::longInt(1), Value::longInt(2), Value::longInt(2), Value::dbl(3.5)};
    std::vector<Row> rows;
    uint32_t seed = 7;
    for (int i = 0; i < 80; ++i) {
        seed = seed * 1103515245u + 12345u;
        rows.push_back({texts[(seed >> 8) % 8], numbers[(seed >> 16) % 5], Value::longInt(i)});
    }
    return rows;
}

TEST(SqlFastPaths, SmallTopKeepsTheRowsOfAFullSort) {
    using jet::sql::SortKey;
    const std::vector<std::vector<SortKey>> orders = {
        {{0, false}}, {{0, true}}, {{1, true}, {0, false}}, {{0, false}, {1, false}}, {{1, false}}, {{2, true}},
    };
    auto rows = std::make_shared<jet::sql::RowsNode>(awkwardRows());
    jet::sql::ExecContext ctx;
    for (const auto& keys : orders) {
        for (size_t count : {0, 1, 2, 5, 13, 79, 80, 100}) {
            jet::sql::TopNode sorted(std::make_shared<jet::sql::SortNode>(rows, keys), double(count), false, keys);
            jet::sql::TopSortNode kept(rows, keys, count);
            auto expected = sorted.open(ctx, nullptr);
            auto got = kept.open(ctx, nullptr);
            EXPECT_EQ(rowsText(*got), rowsText(*expected)) << "keys " << keys.size() << " first " << keys[0].column
                                                            << " count " << count;
        }
    }
}

TEST(SqlFastPaths, DistinctByHashingKeepsTheRowsOfDistinctBySorting) {
    auto rows = std::make_shared<jet::sql::RowsNode>(awkwardRows());
    jet::sql::ExecContext ctx;
    for (size_t width : {1, 2}) {
        jet::sql::DistinctNode distinct(rows, width);
        std::string hashed = rowsText(*distinct.open(ctx, nullptr));
        auto saved = jet::sql::spillLimits();
        jet::sql::spillLimits().hashGroups = 0;  // every DISTINCT sorts
        std::string sorted = rowsText(*distinct.open(ctx, nullptr));
        jet::sql::spillLimits() = saved;
        EXPECT_EQ(hashed, sorted) << "width " << width;
        EXPECT_FALSE(hashed.empty());
    }
}

std::string query(const std::string& path, const std::string& sql) {
    auto db = jet::Database::open(path);
    if (!db.isOk()) return "ERROR " + db.error().description;
    jet::sql::DatabaseSource source(**db);
    return sqltest::run(source, sql);
}

std::string outline(const std::string& path, const std::string& sql) {
    auto db = jet::Database::open(path);
    if (!db.isOk()) return "ERROR " + db.error().description;
    jet::sql::DatabaseSource source(**db);
    auto cursor = jet::sql::openQuery(source, sql);
    if (!cursor.isOk()) return "ERROR " + cursor.error().description;
    return (*cursor)->planOutline();
}

struct SameRowsCase {
    const char* file;
    const char* fast;
    const char* plain;   // the same question in a form the planner cannot speed up
    const char* access;  // what the fast statement's plan outline must contain
};

TEST(SqlFastPaths, FastStatementsGiveThePlainStatementsRows) {
    const SameRowsCase cases[] = {
        // Text seeks: prefixes, ranges and equality, case ignored, Nulls in the column, no match.
        {"mdb/jet4/northwind.mdb", "SELECT CustomerID, City FROM Customers WHERE CustomerID LIKE 'b%'",
         "SELECT CustomerID, City FROM Customers WHERE CustomerID & '' LIKE 'b%'", "Seek(Customers."},
        {"mdb/jet4/northwind.mdb", "SELECT CustomerID FROM Customers WHERE CompanyName LIKE 'Ma%' ORDER BY 1",
         "SELECT CustomerID FROM Customers WHERE CompanyName & '' LIKE 'Ma%' ORDER BY 1", "Seek(Customers.CompanyName)"},
        {"mdb/jet4/northwind.mdb", "SELECT CustomerID FROM Customers WHERE CustomerID BETWEEN 'BL' AND 'fo'",
         "SELECT CustomerID FROM Customers WHERE CustomerID & '' BETWEEN 'BL' AND 'fo'", "Seek(Customers."},
        {"mdb/jet4/northwind.mdb", "SELECT CustomerID FROM Customers WHERE CustomerID BETWEEN 'BL' AND 'BO'",
         "SELECT CustomerID FROM Customers WHERE CustomerID & '' BETWEEN 'BL' AND 'BO'", "Seek(Customers."},
        {"mdb/jet4/northwind.mdb", "SELECT CustomerID FROM Customers WHERE City >= 'Lo' AND City < 'LZ' ORDER BY 1",
         "SELECT CustomerID FROM Customers WHERE City & '' >= 'Lo' AND City & '' < 'LZ' ORDER BY 1", "Seek(Customers.City)"},
        {"mdb/jet4/northwind.mdb", "SELECT OrderID FROM Orders WHERE ShipPostalCode BETWEEN '05020' AND '05099' ORDER BY OrderID",
         "SELECT OrderID FROM Orders WHERE ShipPostalCode & '' BETWEEN '05020' AND '05099' ORDER BY OrderID", "Seek(Orders.ShipPostalCode)"},
        {"mdb/jet4/northwind.mdb", "SELECT OrderID FROM Orders WHERE ShipPostalCode LIKE '0%' AND OrderID > 10500 ORDER BY 1",
         "SELECT OrderID FROM Orders WHERE ShipPostalCode & '' LIKE '0%' AND OrderID + 0 > 10500 ORDER BY 1", "Seek(Orders."},
        {"mdb/jet4/northwind.mdb", "SELECT CustomerID FROM Customers WHERE CustomerID LIKE 'zz%'",
         "SELECT CustomerID FROM Customers WHERE CustomerID & '' LIKE 'zz%'", "Seek(Customers."},
        {"mdb/jet3/test2V1997.mdb", "SELECT PROJ_ID FROM MSP_PROJECTS WHERE PROJ_NAME LIKE 'P%'",
         "SELECT PROJ_ID FROM MSP_PROJECTS WHERE PROJ_NAME & '' LIKE 'P%'", "MSP_PROJECTS"},
        {"mdb/jet3/testV1997.mdb", "SELECT A FROM Table1 WHERE B BETWEEN 'b' AND 'z'",
         "SELECT A FROM Table1 WHERE B & '' BETWEEN 'b' AND 'z'", "Table1"},
        {"mdb/jet3/compIndexTestV1997.mdb", "SELECT * FROM Table1 WHERE CD_AGENTE BETWEEN 1 AND 100",
         "SELECT * FROM Table1 WHERE CD_AGENTE + 0 BETWEEN 1 AND 100", "Table1"},
        {"mdb/japanese/satoron_satorun_Northwind_ja.mdb", "SELECT 社員コード FROM 社員 WHERE 氏名 LIKE '山%' ORDER BY 1",
         "SELECT 社員コード FROM 社員 WHERE 氏名 & '' LIKE '山%' ORDER BY 1", "社員"},
        {"mdb/japanese/satoron_satorun_Northwind_ja.mdb",
         "SELECT 得意先コード FROM 得意先 WHERE 電話番号 BETWEEN '03-1' AND '03-5' ORDER BY 1",
         "SELECT 得意先コード FROM 得意先 WHERE 電話番号 & '' BETWEEN '03-1' AND '03-5' ORDER BY 1", "Seek(得意先."},
        {"mdb/japanese/satoron_satorun_Northwind_ja.mdb",
         "SELECT 得意先コード FROM 得意先 WHERE 住所1 LIKE '港区%' ORDER BY 1",
         "SELECT 得意先コード FROM 得意先 WHERE 住所1 & '' LIKE '港区%' ORDER BY 1", "Seek(得意先."},
        // Along the primary key instead of sorting: whole tables, a filter, TOP, a two-column key.
        {"mdb/jet4/northwind.mdb", "SELECT * FROM Orders ORDER BY OrderID", "SELECT * FROM Orders ORDER BY OrderID + 0",
         "Seek(Orders."},
        {"mdb/jet4/northwind.mdb", "SELECT TOP 3 OrderID, Freight FROM Orders WHERE Freight > 100 ORDER BY OrderID",
         "SELECT TOP 3 OrderID, Freight FROM Orders WHERE Freight > 100 ORDER BY OrderID + 0",
         "Top(Filter(Seek(Orders."},
        {"mdb/jet4/northwind.mdb", "SELECT TOP 2 * FROM Orders WHERE OrderID < 0 ORDER BY OrderID",
         "SELECT TOP 2 * FROM Orders WHERE OrderID < 0 ORDER BY OrderID + 0", "Seek(Orders."},
        {"mdb/jet4/northwind.mdb", "SELECT OrderID, ProductID FROM [Order Details] ORDER BY OrderID, ProductID, Quantity",
         "SELECT OrderID, ProductID FROM [Order Details] ORDER BY OrderID + 0, ProductID, Quantity",
         "Seek(Order Details."},
        {"mdb/jet4/northwind.mdb", "SELECT OrderID, ProductID FROM [Order Details] ORDER BY OrderID",
         "SELECT OrderID, ProductID FROM [Order Details] ORDER BY OrderID + 0", "Sort("},
        {"mdb/jet4/northwind.mdb", "SELECT OrderID FROM Orders WHERE EmployeeID = 3 ORDER BY OrderID",
         "SELECT OrderID FROM Orders WHERE EmployeeID + 0 = 3 ORDER BY OrderID + 0", "Sort(Filter(Seek(Orders.EmployeeID)))"},
        {"mdb/jet4/northwind.mdb", "SELECT OrderID, CustomerID FROM Orders ORDER BY OrderID DESC",
         "SELECT OrderID, CustomerID FROM Orders ORDER BY OrderID + 0 DESC", "Backward(Orders."},
        {"mdb/jet4/northwind.mdb", "SELECT TOP 4 * FROM Orders WHERE Freight > 100 ORDER BY OrderID DESC",
         "SELECT TOP 4 * FROM Orders WHERE Freight > 100 ORDER BY OrderID + 0 DESC", "Top(Filter(Backward(Orders."},
        {"mdb/jet4/northwind.mdb", "SELECT OrderID FROM Orders WHERE OrderID > 11000 ORDER BY OrderID DESC",
         "SELECT OrderID FROM Orders WHERE OrderID + 0 > 11000 ORDER BY OrderID + 0 DESC", "Sort(Filter(Seek(Orders."},
        {"mdb/jet3/indexTestV1997.mdb", "SELECT * FROM Table1 ORDER BY id DESC", "SELECT * FROM Table1 ORDER BY id + 0 DESC",
         "Backward(Table1."},
        {"mdb/jet3/indexTestV1997.mdb", "SELECT * FROM Table1 ORDER BY id", "SELECT * FROM Table1 ORDER BY id + 0",
         "Seek(Table1."},
        {"mdb/japanese/satoron_satorun_Northwind_ja.mdb", "SELECT * FROM 受注 ORDER BY 受注コード",
         "SELECT * FROM 受注 ORDER BY 受注コード + 0", "Seek(受注."},
        // Min and Max from the ends of an index: Nulls before the first value, a descending index.
        {"mdb/jet4/northwind.mdb", "SELECT Max(ShippedDate), Min(ShippedDate), Max(ShippedDate) FROM Orders",
         "SELECT Max(ShippedDate), Min(ShippedDate), Max(ShippedDate) FROM Orders WHERE EXISTS (SELECT * FROM Shippers)",
         "Aggregate(IndexEnds(Orders.ShippedDate))"},
        {"mdb/jet4/northwind.mdb", "SELECT Min(OrderID) - 1 AS Before FROM Orders",
         "SELECT Min(OrderID) - 1 AS Before FROM Orders WHERE EXISTS (SELECT * FROM Shippers)",
         "IndexEnds(Orders."},
        {"mdb/jet4/northwind.mdb", "SELECT Min(OrderID), Count(*) FROM Orders",
         "SELECT Min(OrderID), Count(*) FROM Orders WHERE EXISTS (SELECT * FROM Shippers)", "Aggregate(Scan(Orders))"},
        {"mdb/jet3/indexTestV1997.mdb", "SELECT Min(id), Max(id) FROM Table1",
         "SELECT Min(id), Max(id) FROM Table1 WHERE EXISTS (SELECT * FROM Table1)", "IndexEnds(Table1."},
        {"mdb/jet3/compIndexTestV1997.mdb", "SELECT Min(CD_AGENTE), Max(CD_AGENTE) FROM Table1",
         "SELECT Min(CD_AGENTE), Max(CD_AGENTE) FROM Table1 WHERE EXISTS (SELECT * FROM Table1)", "Table1"},
        {"mdb/japanese/satoron_satorun_Northwind_ja.mdb", "SELECT Min(受注日), Max(受注日) FROM 受注",
         "SELECT Min(受注日), Max(受注日) FROM 受注 WHERE EXISTS (SELECT * FROM 運送会社)", "IndexEnds(受注.受注日)"},
        // Min and Max of indexed text from the index's ends; a Jet 3 file; the Japanese order reads
        // the whole table.
        {"mdb/jet4/northwind.mdb", "SELECT Min(CompanyName), Max(CompanyName) FROM Customers",
         "SELECT Min(CompanyName), Max(CompanyName) FROM Customers WHERE EXISTS (SELECT * FROM Shippers)",
         "Aggregate(IndexEnds(Customers.CompanyName))"},
        {"mdb/jet4/northwind.mdb", "SELECT Max(ShipPostalCode), Min(ShipPostalCode) FROM Orders",
         "SELECT Max(ShipPostalCode), Min(ShipPostalCode) FROM Orders WHERE EXISTS (SELECT * FROM Shippers)",
         "IndexEnds(Orders.ShipPostalCode)"},
        {"mdb/jet3/test2V1997.mdb", "SELECT Min(PROJ_NAME), Max(PROJ_NAME) FROM MSP_PROJECTS",
         "SELECT Min(PROJ_NAME), Max(PROJ_NAME) FROM MSP_PROJECTS WHERE EXISTS (SELECT * FROM MSP_PROJECTS)",
         "MSP_PROJECTS"},
        {"mdb/japanese/satoron_satorun_Northwind_ja.mdb", "SELECT Min(氏名), Max(氏名) FROM 社員",
         "SELECT Min(氏名), Max(氏名) FROM 社員 WHERE EXISTS (SELECT * FROM 運送会社)", "Aggregate(Scan(社員))"},
        // DISTINCT of an indexed number or date from the index's keys alone, Nulls among them; text
        // keys keep no letter case, so text is read from the rows.
        {"mdb/jet4/northwind.mdb", "SELECT DISTINCT ShippedDate FROM Orders",
         "SELECT DISTINCT ShippedDate FROM Orders WHERE EXISTS (SELECT * FROM Shippers)",
         "IndexDistinct(IndexKeys(Orders.ShippedDate))"},
        {"mdb/jet4/northwind.mdb", "SELECT DISTINCT EmployeeID AS e FROM Orders ORDER BY e DESC",
         "SELECT DISTINCT EmployeeID AS e FROM Orders WHERE EXISTS (SELECT * FROM Shippers) ORDER BY e DESC",
         "Sort(IndexDistinct(IndexKeys(Orders."},
        {"mdb/jet3/indexTestV1997.mdb", "SELECT DISTINCT id FROM Table1",
         "SELECT DISTINCT id FROM Table1 WHERE EXISTS (SELECT * FROM Table1)", "IndexDistinct(IndexKeys(Table1."},
        {"mdb/jet4/northwind.mdb", "SELECT DISTINCT ShipPostalCode FROM Orders",
         "SELECT DISTINCT ShipPostalCode FROM Orders WHERE EXISTS (SELECT * FROM Shippers)", "Distinct(Scan(Orders))"},
        {"mdb/japanese/satoron_satorun_Northwind_ja.mdb", "SELECT DISTINCT 氏名 FROM 社員",
         "SELECT DISTINCT 氏名 FROM 社員 WHERE EXISTS (SELECT * FROM 運送会社)", "Distinct(Scan(社員))"},
        // Count(*) of a whole table from its definition.
        {"mdb/jet4/northwind.mdb", "SELECT Count(*), Count(*) AS Again FROM [Order Details]",
         "SELECT Count(*), Count(*) AS Again FROM [Order Details] WHERE EXISTS (SELECT * FROM Shippers)",
         "TableCount(Order Details)"},
        {"mdb/jet3/testV1997.mdb", "SELECT Count(*) FROM Table1",
         "SELECT Count(*) FROM Table1 WHERE EXISTS (SELECT * FROM Table1)", "TableCount(Table1)"},
        {"mdb/jet4/northwind.mdb", "SELECT Count(*) FROM MSysQueries",
         "SELECT Count(*) FROM MSysQueries WHERE EXISTS (SELECT * FROM Shippers)", "Aggregate(Scan(MSysQueries))"},
        // IN (SELECT ...) over an indexed column seeks each value; with Nulls among the values, a
        // text the index cannot seek (the table is read once instead), and no values.
        {"mdb/jet4/northwind.mdb",
         "SELECT OrderID FROM Orders WHERE CustomerID IN (SELECT CustomerID FROM Customers WHERE Country = 'Mexico') ORDER BY 1",
         "SELECT OrderID FROM Orders WHERE CustomerID & '' IN (SELECT CustomerID FROM Customers WHERE Country = 'Mexico') ORDER BY 1",
         "Filter(InSeek(Orders.CustomerID))"},
        {"mdb/jet4/northwind.mdb",
         "SELECT OrderID, ShipRegion FROM Orders WHERE ShipPostalCode IN (SELECT Region FROM Customers) AND Freight > 1",
         "SELECT OrderID, ShipRegion FROM Orders WHERE ShipPostalCode & '' IN (SELECT Region FROM Customers) AND Freight > 1",
         "InSeek(Orders.ShipPostalCode)"},
        {"mdb/jet4/northwind.mdb",
         "SELECT o.OrderID, c.City FROM Orders o INNER JOIN Customers c ON o.CustomerID = c.CustomerID WHERE o.EmployeeID IN (SELECT EmployeeID FROM Employees WHERE City = 'London') ORDER BY 1",
         "SELECT o.OrderID, c.City FROM Orders o INNER JOIN Customers c ON o.CustomerID = c.CustomerID WHERE o.EmployeeID + 0 IN (SELECT EmployeeID FROM Employees WHERE City = 'London') ORDER BY 1",
         "InSeek(Orders.EmployeeID)"},
        {"mdb/jet4/northwind.mdb",
         "SELECT CustomerID FROM Customers WHERE CompanyName IN (SELECT CompanyName FROM Customers WHERE Country = 'Mexico') ORDER BY 1",
         "SELECT CustomerID FROM Customers WHERE CompanyName & '' IN (SELECT CompanyName FROM Customers WHERE Country = 'Mexico') ORDER BY 1",
         "InSeek(Customers.CompanyName)"},
        {"mdb/jet4/northwind.mdb",
         "SELECT OrderID FROM Orders WHERE EmployeeID IN (SELECT EmployeeID FROM Employees WHERE City = 'Nowhere')",
         "SELECT OrderID FROM Orders WHERE EmployeeID + 0 IN (SELECT EmployeeID FROM Employees WHERE City = 'Nowhere')",
         "InSeek(Orders.EmployeeID)"},
        // A small TOP keeps its best rows; ties with the last come along.
        {"mdb/jet4/northwind.mdb", "SELECT TOP 5 OrderID, EmployeeID FROM Orders ORDER BY EmployeeID DESC",
         "SELECT OrderID, EmployeeID FROM Orders WHERE EmployeeID + 0 = 9 ORDER BY EmployeeID DESC", "TopSort("},
        // Only the columns read are decoded: an EXISTS keeps the planner from narrowing them.
        {"mdb/jet4/northwind.mdb", "SELECT ShipCountry, Count(*), Sum(Freight) FROM Orders GROUP BY ShipCountry",
         "SELECT ShipCountry, Count(*), Sum(Freight) FROM Orders WHERE EXISTS (SELECT * FROM Shippers) GROUP BY ShipCountry",
         "Aggregate(Scan(Orders))"},
        {"mdb/jet4/northwind.mdb", "SELECT DISTINCT ShipCity, ShipCountry AS c FROM Orders WHERE Freight > 50 ORDER BY c",
         "SELECT DISTINCT ShipCity, ShipCountry AS c FROM Orders WHERE Freight > 50 AND EXISTS (SELECT * FROM Shippers) ORDER BY c",
         "Distinct("},
        {"mdb/japanese/satoron_satorun_Northwind_ja.mdb", "SELECT DISTINCT 都道府県 FROM 得意先",
         "SELECT DISTINCT 都道府県 FROM 得意先 WHERE EXISTS (SELECT * FROM 運送会社)", "Distinct("},
    };
    for (const auto& c : cases) {
        if (!qrnl::testdata::exists(c.file)) continue;
        std::string path = qrnl::testdata::path(c.file);
        std::string fast = query(path, c.fast);
        EXPECT_EQ(fast, query(path, c.plain)) << c.fast;
        EXPECT_EQ(fast.find("ERROR"), std::string::npos) << c.fast << "\n" << fast;
        EXPECT_NE(outline(path, c.fast).find(c.access), std::string::npos) << c.fast << "\n" << outline(path, c.fast);
    }
}

// Count(*) of a whole table answers from the count its definition keeps, so that count must be
// the number of rows really stored, in every file Access wrote. (Some system tables keep a count
// left behind, MSysQueries and MSysACEs among them; their rows are counted instead.)
TEST(SqlFastPaths, StoredRowCountsAreTheRowsThere) {
    int tables = 0;
    for (const auto& file : qrnl::testdata::mdbFiles(true)) {
        auto db = jet::Database::open(qrnl::testdata::path(file));
        if (!db.isOk()) continue;  // a password or damage on purpose keeps some files shut
        for (const auto* entry : (*db)->catalog().tables()) {
            auto def = (*db)->tableDef(entry->name);
            if (!def.isOk()) continue;
            jet::TableCursor cursor = (*db)->openCursor(*def);
            uint32_t rows = 0;
            while (cursor.next()) ++rows;
            if (!cursor.status().isOk()) continue;
            EXPECT_EQ(def->rowCount, rows) << file << ": " << entry->name;
            ++tables;
        }
    }
    if (tables == 0) GTEST_SKIP() << "no test data";
}

// Texts the index keys alike but SQL tells apart or orders otherwise: letter case, trailing blanks,
// accents. Min and Max from the index's ends, and DISTINCT, answer as the plain statements do,
// whatever order the rows were stored in.
TEST(SqlFastPaths, IndexedTextEdgesGiveThePlainRows) {
    const char* const file = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::vector<std::vector<const char*>> orders = {
        {"'abc '", "'abc'", "'ABC'", "Null", "'ab'", "'AB '", "'b '", "'B'", "'b'", "'ba'", "'a'"},
        {"'b'", "'B'", "'b '", "'ab'", "'AB '", "'ABC'", "'abc'", "'abc '", "'a'", "'A'", "Null"},
        {"'Å'", "'a '", "'á'", "'A'", "'zz'", "'ZZ '", "'zý'", "'z'"},
        {"'x'", "'X'", "'x'"},
    };
    for (const auto& values : orders) {
        std::string path = qrnl::testdata::copyToTemp(file);
        {
            auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
            ASSERT_TRUE(db.isOk());
            ASSERT_TRUE(jet::sql::executeChange(**db, "CREATE TABLE Codes (Id COUNTER PRIMARY KEY, Code TEXT(20))").isOk());
            ASSERT_TRUE(jet::sql::executeChange(**db, "CREATE INDEX Code ON Codes (Code)").isOk());
            for (const char* v : values) {
                auto added = jet::sql::executeChange(**db, std::string("INSERT INTO Codes (Code) VALUES (") + v + ")");
                ASSERT_TRUE(added.isOk()) << v << ": " << added.error().description;
            }
        }
        const std::pair<const char*, const char*> statements[] = {
            {"SELECT DISTINCT Code FROM Codes", "SELECT DISTINCT Code FROM Codes WHERE Id > 0"},
            {"SELECT Min(Code), Max(Code) FROM Codes", "SELECT Min(Code), Max(Code) FROM Codes WHERE Id > 0"},
            {"SELECT Max(Code) FROM Codes", "SELECT Max(Code) FROM Codes WHERE Id > 0"},
        };
        for (const auto& [fast, plain] : statements) {
            EXPECT_EQ(query(path, fast), query(path, plain)) << fast << " over " << values.front() << "...";
            EXPECT_EQ(query(path, fast).find("ERROR"), std::string::npos);
        }
        EXPECT_NE(outline(path, statements[1].first).find("IndexEnds(Codes.Code)"), std::string::npos);
        EXPECT_ORACLES_ACCEPT(path);
    }
}

const char* const kBigOrders = "mdb/big/big_orders_200k.mdb";

TEST(SqlFastPaths, TextSeeksOnTheBigTableNeverScan) {
    QRNL_REQUIRE_TESTDATA(kBigOrders);
    std::string path = qrnl::testdata::copyToTemp(kBigOrders);
    // The customer codes stored on each data page; the last page gets damaged.
    std::map<uint32_t, std::set<std::string>> codesOnPage;
    {
        auto db = jet::Database::open(path);
        ASSERT_TRUE(db.isOk());
        auto def = (*db)->tableDef("Orders");
        ASSERT_TRUE(def.isOk());
        jet::TableCursor cursor = (*db)->openCursor(*def);
        while (cursor.next())
            if (!cursor.values()[1].isNull()) codesOnPage[cursor.location().page].insert(cursor.values()[1].asText());
    }
    ASSERT_GT(codesOnPage.size(), 2u);
    const auto& [damagedPage, damagedCodes] = *codesOnPage.rbegin();
    // Four-character prefixes none of the damaged page's codes begins with.
    std::vector<std::string> prefixes;
    for (int n = 0; n < 90 && prefixes.size() < 2; ++n) {
        std::string prefix = "C0" + std::to_string(n / 10) + std::to_string(n % 10);
        bool clear = true;
        for (const auto& code : damagedCodes) clear = clear && code.compare(0, prefix.size(), prefix) != 0;
        if (clear) prefixes.push_back(prefix);
    }
    ASSERT_EQ(prefixes.size(), 2u);
    const std::string statements[] = {
        "SELECT Count(*) FROM Orders WHERE CustomerCode LIKE '" + prefixes[0] + "%'",
        "SELECT Count(*) FROM Orders WHERE CustomerCode BETWEEN '" + prefixes[0] + "10' AND '" + prefixes[0] + "80'",
        "SELECT Count(*), Max(Amount) FROM Orders WHERE CustomerCode = '" + prefixes[1] + "55'",
        "SELECT Count(*) FROM Orders WHERE CustomerCode LIKE '" + prefixes[1] + "%' AND Qty > 10",
    };
    std::vector<std::string> before;
    for (const auto& sql : statements) before.push_back(query(path, sql));

    qrnl::testdata::damageRowSlots(path, damagedPage);
    // A statement that must read every row meets the damaged page.
    EXPECT_NE(query(path, "SELECT Count(*) FROM Orders WHERE Qty = -1").find("ERROR"), std::string::npos);
    for (size_t i = 0; i < std::size(statements); ++i) {
        EXPECT_EQ(query(path, statements[i]), before[i]) << statements[i];
        EXPECT_EQ(before[i].find("ERROR"), std::string::npos) << before[i];
    }
}

}  // namespace
