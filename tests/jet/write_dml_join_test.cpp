// UPDATE and DELETE over joins on copies of Northwind, read back through mdb-export: the records
// of the target tables the join produces change, each once (with its first match), SET reads
// every joined table, and statements whose target is no stored table are refused without a trace.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "jet/write/row_rules_errors.h"
#include "write_dml_support.h"

namespace {

const char* const kNorthwind = "mdb/jet4/northwind.mdb";

using Record = std::vector<std::string>;

// mdb-export's CSV records (quoted fields may hold commas, doubled quotes and line breaks).
std::vector<Record> parseCsv(const std::string& text) {
    std::vector<Record> records;
    Record record;
    std::string field;
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ',') {
            record.push_back(std::move(field)), field.clear();
        } else if (c == '\n') {
            record.push_back(std::move(field)), field.clear();
            records.push_back(std::move(record)), record.clear();
            any = false;
        } else {
            field += c, any = true;
        }
    }
    if (any || !record.empty()) record.push_back(field), records.push_back(record);
    return records;
}

// A table's records by the text of their first column (the key of the tables used here).
std::map<std::string, Record> exportedByKey(const std::string& path, const std::string& table) {
    std::map<std::string, Record> out;
    for (auto& r : parseCsv(dmltest::mdbExport(path, table))) out[r.at(0)] = r;
    return out;
}

std::vector<std::string> lines(const std::string& joinedRows) {
    std::vector<std::string> out;
    size_t at = 0;
    while (!joinedRows.empty()) {
        size_t bar = joinedRows.find(" | ", at);
        out.push_back(joinedRows.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 3;
    }
    return out;
}

class JoinDml : public ::testing::Test {
protected:
    void SetUp() override {
        QRNL_REQUIRE_TESTDATA(kNorthwind);
        original_ = qrnl::testdata::path(kNorthwind);
        path_ = qrnl::testdata::copyToTemp(kNorthwind);
        if (dmltest::mdbExport(original_, "Shippers").empty()) GTEST_SKIP() << "mdb-export is not installed";
    }

    // Runs the statement and checks through mdb-export that exactly the records `expected` maps
    // (key → column → value) changed in `table`, to those values.
    void expectChanges(const std::string& sql, int64_t affected, const std::string& table, size_t column,
                       const std::map<std::string, std::string>& expected) {
        SCOPED_TRACE(sql);
        auto before = exportedByKey(path_, table);
        auto result = dmltest::run(path_, sql);
        ASSERT_TRUE(result.isOk()) << result.error().description;
        EXPECT_EQ(*result, affected);
        auto after = exportedByKey(path_, table);
        ASSERT_EQ(after.size(), before.size());
        for (const auto& [key, record] : before) {
            Record want = record;
            if (auto e = expected.find(key); e != expected.end()) want.at(column) = e->second;
            EXPECT_EQ(after[key], want) << "record " << key;
        }
        EXPECT_EQ(dmltest::indexProblems(path_, table), "");
    }

    // key → value from a two-column query on the original.
    std::map<std::string, std::string> pairs(const std::string& sql) {
        std::map<std::string, std::string> out;
        for (const auto& line : lines(dmltest::query(original_, sql))) {
            size_t comma = line.find(',');
            out.emplace(line.substr(0, comma), line.substr(comma + 1));  // the first match wins
        }
        return out;
    }

    std::string original_, path_;
};

TEST_F(JoinDml, UpdateThroughAnInnerJoinReadsTheOtherTable) {
    auto expected = pairs("SELECT o.OrderID, c.City FROM Orders AS o INNER JOIN Customers AS c ON o.CustomerID = c.CustomerID "
                          "WHERE c.Country = 'Mexico'");
    ASSERT_EQ(expected.size(), 28u);
    expectChanges("UPDATE Orders INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID "
                  "SET Orders.ShipCity = Customers.City & '*' WHERE Customers.Country = 'Mexico'",
                  28, "Orders", 10, [&] {
                      for (auto& [key, city] : expected) city += '*';
                      return expected;
                  }());
}

// Japanese names and text in the Japanese sort order, on the Japanese Northwind.
TEST_F(JoinDml, JapaneseNamesAndText) {
    const char* japanese = "mdb/japanese/satoron_satorun_Northwind_ja.mdb";
    QRNL_REQUIRE_TESTDATA(japanese);
    original_ = qrnl::testdata::path(japanese);
    path_ = qrnl::testdata::copyToTemp(japanese);
    auto expected = pairs("SELECT j.受注コード, t.得意先名 FROM 受注 AS j INNER JOIN 得意先 AS t ON j.得意先コード = t.得意先コード "
                          "WHERE t.都道府県 = '佐賀県' OR t.フリガナ = 'コリョウリナンゴク'");
    ASSERT_FALSE(expected.empty());
    expectChanges("UPDATE 受注 INNER JOIN 得意先 ON 受注.得意先コード = 得意先.得意先コード SET 受注.出荷先名 = 得意先.得意先名 "
                  "WHERE 得意先.都道府県 = '佐賀県' OR 得意先.フリガナ = 'コリョウリナンゴク'",
                  int64_t(expected.size()), "受注", 3, expected);
}

// Access 97: code-page text, 2 KB pages.
TEST_F(JoinDml, Jet3UpdateAndDeleteOverJoins) {
    const char* jet3 = "mdb/jet3/indexTestV1997.mdb";
    QRNL_REQUIRE_TESTDATA(jet3);
    original_ = qrnl::testdata::path(jet3);
    path_ = qrnl::testdata::copyToTemp(jet3);
    expectChanges("UPDATE Table1 INNER JOIN Table3 ON Table1.otherfk2 = Table3.id SET Table1.data = Table3.data & '!' "
                  "WHERE Table3.id = 11",
                  2, "Table1", 3, {{"1", "bar11!"}, {"2", "bar11!"}});
    auto before = exportedByKey(path_, "Table1");
    auto result = dmltest::run(path_, "DELETE Table1.* FROM Table1 INNER JOIN Table2 ON Table1.otherfk1 = Table2.id WHERE Table2.data = 'FOO1'");
    ASSERT_TRUE(result.isOk()) << result.error().description;
    EXPECT_EQ(*result, 2);
    before.erase("1"), before.erase("2");
    EXPECT_EQ(exportedByKey(path_, "Table1"), before);
    EXPECT_EQ(dmltest::indexProblems(path_, "Table1"), "");
}

TEST_F(JoinDml, CommaJoinAndAliasesWork) {
    auto expected = pairs("SELECT OrderID, 'Japan' FROM Orders WHERE CustomerID IN (SELECT CustomerID FROM Customers WHERE Country = 'Mexico')");
    expectChanges("UPDATE Orders AS o, Customers AS c SET o.ShipCountry = 'Japan' "
                  "WHERE o.CustomerID = c.CustomerID AND c.Country = 'Mexico'",
                  28, "Orders", 13, expected);
}

// An order met once per detail line is changed once, with the values of the first line the join gives.
TEST_F(JoinDml, RecordMetManyTimesChangesOnceWithItsFirstMatch) {
    std::string sql = "FROM Orders INNER JOIN [Order Details] ON Orders.OrderID = [Order Details].OrderID WHERE Orders.OrderID <= 10250";
    auto first = pairs("SELECT Orders.OrderID, Format([Order Details].Quantity, '0.0000') " + sql);
    ASSERT_EQ(first.size(), 3u);
    expectChanges("UPDATE DISTINCTROW Orders INNER JOIN [Order Details] ON Orders.OrderID = [Order Details].OrderID "
                  "SET Orders.Freight = [Order Details].Quantity WHERE Orders.OrderID <= 10250",
                  3, "Orders", 7, first);
}

TEST_F(JoinDml, OuterJoinsChangeOnlyRecordsThatExist) {
    // FISSA and PARIS have no orders.
    std::map<std::string, std::string> lonely{{"FISSA", "none"}, {"PARIS", "none"}};
    expectChanges("UPDATE Customers LEFT JOIN Orders ON Customers.CustomerID = Orders.CustomerID "
                  "SET Customers.Fax = 'none' WHERE Orders.OrderID Is Null",
                  2, "Customers", 10, lonely);
    path_ = qrnl::testdata::copyToTemp(kNorthwind);
    expectChanges("UPDATE Orders RIGHT JOIN Customers ON Customers.CustomerID = Orders.CustomerID "
                  "SET Customers.Fax = 'none' WHERE Orders.OrderID Is Null",
                  2, "Customers", 10, lonely);
    // The missing side of an outer join has no record to change: Jet would add one; we add nothing.
    expectChanges("UPDATE Customers LEFT JOIN Orders ON Customers.CustomerID = Orders.CustomerID "
                  "SET Orders.ShipName = Customers.CompanyName WHERE Customers.CustomerID = 'FISSA'",
                  0, "Orders", 8, {});
}

TEST_F(JoinDml, BothSidesOfAJoinUpdated) {
    auto result = dmltest::run(path_, "UPDATE Products INNER JOIN Categories ON Products.CategoryID = Categories.CategoryID "
                                      "SET Products.UnitPrice = Products.UnitPrice + 1, Categories.Description = Categories.CategoryName & '!' "
                                      "WHERE Categories.CategoryID = 1");
    ASSERT_TRUE(result.isOk()) << result.error().description;
    EXPECT_EQ(*result, 13);  // twelve products, one category
    EXPECT_EQ(dmltest::query(path_, "SELECT Sum(UnitPrice) FROM Products WHERE CategoryID = 1"), "467.75");
    EXPECT_EQ(dmltest::query(path_, "SELECT Description FROM Categories WHERE CategoryID <= 2"), "Beverages! | Sweet and savory sauces, relishes, spreads, and seasonings");
    for (const char* table : {"Products", "Categories"}) EXPECT_EQ(dmltest::indexProblems(path_, table), "") << table;
}

TEST_F(JoinDml, DeleteFromAJoinTakesEachTargetRecordOnce) {
    // Orders with a line of more than 60 items, some with several such lines; details go with them.
    auto gone = lines(dmltest::query(original_, "SELECT DISTINCT Orders.OrderID FROM Orders INNER JOIN [Order Details] "
                                                "ON Orders.OrderID = [Order Details].OrderID WHERE [Order Details].Quantity > 60"));
    ASSERT_GT(std::stoul(dmltest::query(original_, "SELECT Count(*) FROM [Order Details] WHERE Quantity > 60")), gone.size());
    auto before = exportedByKey(path_, "Orders");
    auto result = dmltest::run(path_, "DELETE DISTINCTROW Orders.* FROM Orders INNER JOIN [Order Details] ON Orders.OrderID = [Order Details].OrderID "
                                      "WHERE [Order Details].Quantity > 60");
    ASSERT_TRUE(result.isOk()) << result.error().description;
    EXPECT_EQ(*result, int64_t(gone.size()));
    for (const auto& id : gone) before.erase(id);
    EXPECT_EQ(exportedByKey(path_, "Orders"), before);
    EXPECT_EQ(dmltest::query(path_, "SELECT Count(*) FROM [Order Details] WHERE Quantity > 60"), "0");
    for (const char* table : {"Orders", "Order Details"}) EXPECT_EQ(dmltest::indexProblems(path_, table), "") << table;
}

TEST_F(JoinDml, DeleteNamesTheTableByAliasAndReadsAStoredQuery) {
    // The ten most expensive products' order lines: the stored query is only read.
    auto result = dmltest::run(path_, "DELETE d.* FROM [Order Details] AS d INNER JOIN [Ten Most Expensive Products] AS t "
                                      "ON d.UnitPrice = t.UnitPrice");
    ASSERT_TRUE(result.isOk()) << result.error().description;
    std::string lines = "SELECT Count(*) FROM [Order Details] WHERE UnitPrice IN (SELECT UnitPrice FROM [Ten Most Expensive Products])";
    EXPECT_EQ(std::to_string(*result), dmltest::query(original_, lines));
    EXPECT_EQ(dmltest::query(path_, lines), "0");
    EXPECT_EQ(dmltest::indexProblems(path_, "Order Details"), "");
}

TEST_F(JoinDml, SubqueriesInWhere) {
    dmltest::expectEachOnACopy(kNorthwind, {
        {"DELETE FROM [Order Details] WHERE OrderID IN (SELECT OrderID FROM Orders WHERE CustomerID = 'ALFKI')", 12,
         "SELECT Count(*) FROM [Order Details] INNER JOIN Orders ON [Order Details].OrderID = Orders.OrderID WHERE CustomerID = 'ALFKI'", "0"},
        {"UPDATE Products SET ReorderLevel = 99 WHERE EXISTS (SELECT * FROM [Order Details] AS d WHERE d.ProductID = Products.ProductID AND d.Quantity >= 120)", 9,
         "SELECT ProductID FROM Products WHERE ReorderLevel = 99 ORDER BY ProductID", "27 | 39 | 41 | 51 | 53 | 55 | 61 | 64 | 75"},
        {"DELETE FROM Orders WHERE OrderID = (SELECT Max(OrderID) FROM Orders)", 1, "SELECT Max(OrderID) FROM Orders", "11076"},
    });
}

TEST_F(JoinDml, RefusedJoinStatementsLeaveTheFileAsItWas) {
    auto rule = [](jet::RuleError r, std::initializer_list<std::string_view> args = {}) {
        return jet::ruleError(r, args).description;
    };
    const struct {
        const char* statement;
        std::string description;
    } cases[] = {
        {"DELETE * FROM Orders INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID", rule(jet::RuleError::CannotDeleteFrom)},
        {"DELETE FROM Orders INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID", rule(jet::RuleError::CannotDeleteFrom)},
        {"DELETE Shippers.* FROM Orders INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID", rule(jet::RuleError::CannotDeleteFrom)},
        {"DELETE t.* FROM [Order Details] AS d INNER JOIN [Ten Most Expensive Products] AS t ON d.UnitPrice = t.UnitPrice",
         rule(jet::RuleError::NotUpdatableQuery)},
        {"DELETE t.* FROM (SELECT * FROM Shippers) AS t", rule(jet::RuleError::NotUpdatableQuery)},
        {"UPDATE Products INNER JOIN [Ten Most Expensive Products] AS t ON Products.UnitPrice = t.UnitPrice SET t.UnitPrice = 0",
         rule(jet::RuleError::NotUpdatableQuery)},
        {"UPDATE Orders INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID SET CustomerID = 'x'", "CustomerID"},
        {"UPDATE Orders INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID SET Orders.CustomerID = 'NOONE' WHERE Customers.Country = 'Mexico'",
         rule(jet::RuleError::RelatedRecordRequired, {"Customers"})},
        {"DELETE Customers.* FROM Customers INNER JOIN Orders ON Orders.CustomerID = Customers.CustomerID WHERE Orders.OrderID = 10248",
         rule(jet::RuleError::RelatedRecordsExist, {"Orders"})},
        {"UPDATE Orders INNER JOIN Nowhere ON Orders.OrderID = Nowhere.ID SET Orders.Freight = 0", "Nowhere"},
    };
    std::string before = dmltest::fileBytes(path_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        auto result = dmltest::run(path_, c.statement);
        ASSERT_FALSE(result.isOk());
        EXPECT_NE(result.error().description.find(c.description), std::string::npos) << result.error().description;
        EXPECT_TRUE(dmltest::fileBytes(path_) == before);
    }
}

}  // namespace
