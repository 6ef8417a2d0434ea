// Which access paths the planner picks, seen through the plan outline and the rows the
// in-memory tables hand out.
#include <gtest/gtest.h>

#include "jet/index/key_codec.h"
#include "jet/sql/database_source_text_keys.h"
#include "sql_query_fixture.h"

namespace {

std::string outlineOf(jet::sql::SqlCatalog& catalog, const std::string& sql) {
    auto cursor = jet::sql::openQuery(catalog, sql);
    if (!cursor.isOk()) return "ERROR " + cursor.error().description;
    return (*cursor)->planOutline();
}

struct PlanCase {
    const char* sql;
    const char* outlinePart;
};

TEST(SqlExecPlan, IndexesAndHashJoinsAreChosen) {
    const PlanCase cases[] = {
        {"SELECT * FROM Customers WHERE ID = 3", "Seek(Customers.PrimaryKey)"},
        {"SELECT * FROM Customers WHERE 3 = ID", "Seek(Customers.PrimaryKey)"},
        {"SELECT * FROM Customers WHERE ID > 3", "Seek(Customers.PrimaryKey)"},
        {"SELECT * FROM Customers WHERE ID BETWEEN 2 AND 3", "Seek(Customers.PrimaryKey)"},
        {"SELECT * FROM Customers WHERE City = 'Tokyo' AND ID > 1", "Seek(Customers.City)"},
        {"SELECT * FROM Customers WHERE Name = 'x'", "Scan(Customers)"},
        {"SELECT * FROM Customers WHERE ID = 1 OR ID = 2", "Scan(Customers)"},
        {"SELECT * FROM Customers c INNER JOIN Orders o ON c.ID = o.CustID", "HashJoin(Scan(Customers), Scan(Orders))"},
        {"SELECT * FROM Customers c, Orders o WHERE c.ID = o.CustID AND o.OrderID = 12",
         "HashJoin(Scan(Customers), Filter(Seek(Orders.PrimaryKey)))"},
        {"SELECT * FROM Customers c LEFT JOIN Orders o ON c.ID = o.CustID WHERE c.ID = 2",
         "HashJoin(Filter(Seek(Customers.PrimaryKey)), Scan(Orders))"},
        {"SELECT * FROM Customers c WHERE EXISTS (SELECT * FROM Orders o WHERE o.CustID = c.ID)", "Filter(Scan(Customers))"},
    };
    sqltest::Shop shop;
    for (const auto& c : cases) EXPECT_NE(outlineOf(shop.catalog, c.sql).find(c.outlinePart), std::string::npos)
                                    << c.sql << "\n" << outlineOf(shop.catalog, c.sql);
}

TEST(SqlExecPlan, SeeksReadOnlyTheMatchingRows) {
    sqltest::Shop shop;
    EXPECT_EQ(sqltest::run(shop.catalog, "SELECT Name FROM Customers WHERE ID = 3"), "Name\n山田");
    EXPECT_EQ(shop.customers->scanCount(), 0);
    EXPECT_EQ(shop.customers->rowsRead(), 1);
    // A correlated subquery seeks with the outer row's value each time.
    EXPECT_EQ(sqltest::run(shop.catalog,
                           "SELECT ID FROM Customers c WHERE EXISTS (SELECT * FROM Orders o WHERE o.CustID = c.ID) ORDER BY ID"),
              "ID\n1\n2\n3");
    EXPECT_EQ(shop.orders->scanCount(), 0);
    EXPECT_EQ(shop.orders->seekCount(), 5);
}

TEST(SqlExecPlan, FalseConditionReturnsColumnsWithoutReading) {
    sqltest::Shop shop;
    EXPECT_EQ(sqltest::run(shop.catalog, "SELECT c.*, o.OrderID FROM Customers c INNER JOIN Orders o ON c.ID = o.CustID WHERE 1=0"),
              "ID,Name,City,Since,OrderID");
    EXPECT_EQ(shop.customers->rowsRead() + shop.orders->rowsRead(), 0);
    EXPECT_EQ(shop.customers->scanCount() + shop.orders->scanCount(), 0);
}

TEST(SqlExecPlan, SeekKeyOfAnotherTypeFallsBackToTheFullCondition) {
    sqltest::Shop shop;
    // Text against a Long key cannot use the index order; the comparison itself decides.
    std::string got = sqltest::run(shop.catalog, "SELECT ID FROM Customers WHERE ID = 'x'");
    EXPECT_NE(got.find("ERROR"), std::string::npos) << got;
    EXPECT_EQ(sqltest::run(shop.catalog, "SELECT ID FROM Customers WHERE ID = 2.0"), "ID\n2");
    EXPECT_EQ(sqltest::run(shop.catalog, "SELECT ID FROM Customers WHERE ID = Null"), "ID");
}

// Every text SQL calls equal must have a key that starts with the sought prefix, whatever its
// case, trailing blanks or accents; characters the tables cannot vouch for give no prefix.
TEST(SqlExecPlan, TextEqualityPrefixCoversEveryEqualText) {
    using jet::index::TextSortOrder;
    for (auto order : {TextSortOrder::General97, TextSortOrder::GeneralLegacy, TextSortOrder::General2010}) {
        jet::index::KeyColumn column{jet::ColumnType::Text, true, order};
        auto prefix = jet::sql::textEqualityPrefix(column, "KiWi-17");
        ASSERT_TRUE(prefix) << int(order);
        for (const char* equal : {"KIWI-17", "kiwi-17", "Kiwi-17   "}) {
            auto key = jet::index::encodeKey(std::span(&column, 1), std::vector<jet::Value>{jet::Value::text(equal)});
            ASSERT_TRUE(key.isOk()) << equal;
            ASSERT_GE(key->size(), prefix->size());
            EXPECT_TRUE(std::equal(prefix->begin(), prefix->end(), key->begin())) << equal << " " << int(order);
        }
        EXPECT_EQ(jet::sql::textEqualityPrefix(column, "kiwi-17  "), prefix);
        EXPECT_FALSE(jet::sql::textEqualityPrefix(column, "Café"));
    }
    // Jet 3 sorts ª apart from a, and Jet 4 sorts a no-break space apart from a blank, though SQL
    // finds them equal: values holding a or a blank cannot be sought there.
    jet::index::KeyColumn jet3{jet::ColumnType::Text, true, TextSortOrder::General97};
    EXPECT_FALSE(jet::sql::textEqualityPrefix(jet3, "Alfki"));
    jet::index::KeyColumn jet4{jet::ColumnType::Text, true, TextSortOrder::GeneralLegacy};
    EXPECT_TRUE(jet::sql::textEqualityPrefix(jet4, "Alfki"));
    EXPECT_FALSE(jet::sql::textEqualityPrefix(jet4, "Alfreds Futterkiste"));
    jet::index::KeyColumn descending{jet::ColumnType::Text, false, TextSortOrder::GeneralLegacy};
    EXPECT_FALSE(jet::sql::textEqualityPrefix(descending, "abc"));
    jet::index::KeyColumn japanese{jet::ColumnType::Text, true, TextSortOrder::Unsupported, 1041};
    EXPECT_FALSE(jet::sql::textEqualityPrefix(japanese, "abc"));
}

}  // namespace
