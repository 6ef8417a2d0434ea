// Index definitions taken from northwind's table definitions: a tree shared with another index
// stays, a tree left unused goes with the real indexes after it renumbered, and an index a
// relationship stands on is refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "jet/catalog/database.h"
#include "jet/schema/index_definition.h"
#include "testdata_helpers.h"

namespace {

jet::TableDef northwindTable(const char* name) {
    auto db = jet::Database::open(qrnl::testdata::path("mdb/jet4/northwind.mdb"));
    if (!db.isOk()) throw std::runtime_error(db.error().description);
    auto table = (*db)->tableDef(name);
    if (!table.isOk()) throw std::runtime_error(table.error().description);
    return *table;
}

// Each logical index's columns, through its real index: what must survive any renumbering.
std::vector<std::pair<std::string, std::vector<uint16_t>>> columnsByName(const jet::TableDef& table) {
    std::vector<std::pair<std::string, std::vector<uint16_t>>> out;
    for (const auto& l : table.logicalIndexes) {
        std::vector<uint16_t> columns;
        for (const auto& c : table.realIndexes.at(size_t(l.realIndexNumber)).columns) columns.push_back(c.columnNumber);
        out.emplace_back(l.name, columns);
    }
    return out;
}

jet::Result<std::optional<jet::RealIndex>> removed(jet::TableDef& table, const std::string& name) {
    return jet::guarded([&] { return jet::removeIndexDefinition(table, name); });
}

TEST(IndexDefinitionRemoval, ATreeSharedWithAnotherIndexStays) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    jet::TableDef orders = northwindTable("Orders");
    const size_t reals = orders.realIndexes.size();
    const jet::LogicalIndex* customer = jet::findLogicalIndex(orders, "CustomerID");
    ASSERT_TRUE(customer);
    jet::IndexSpec spec{"ByCustomer", customer->columns};
    auto added = jet::guarded([&] { return jet::addIndexDefinition(orders, spec); });
    ASSERT_TRUE(added.isOk()) << added.error().description;
    EXPECT_FALSE(added->newRealIndex);
    auto gone = removed(orders, "BYCUSTOMER");
    ASSERT_TRUE(gone.isOk()) << gone.error().description;
    EXPECT_FALSE(gone->has_value());
    EXPECT_EQ(orders.realIndexes.size(), reals);
    // "CustomerID" shares its tree with the relationship's index, which keeps it.
    gone = removed(orders, "CustomerID");
    ASSERT_TRUE(gone.isOk()) << gone.error().description;
    EXPECT_FALSE(gone->has_value());
}

TEST(IndexDefinitionRemoval, AnUnusedTreeGoesAndTheTreesAfterItMoveDown) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    jet::TableDef customers = northwindTable("Customers");
    auto before = columnsByName(customers);
    const int32_t cityReal = jet::findLogicalIndex(customers, "City")->realIndexNumber;
    auto gone = removed(customers, "city");
    ASSERT_TRUE(gone.isOk()) << gone.error().description;
    ASSERT_TRUE(gone->has_value());
    EXPECT_EQ((*gone)->number, cityReal);
    for (size_t i = 0; i < customers.realIndexes.size(); ++i) EXPECT_EQ(customers.realIndexes[i].number, int(i));
    before.erase(std::find_if(before.begin(), before.end(), [](const auto& p) { return p.first == "City"; }));
    EXPECT_EQ(columnsByName(customers), before);
}

TEST(IndexDefinitionRemoval, IndexesRelationshipsStandOnAndMissingOnesAreRefused) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    const std::string relationship =
        "このインデックスまたはテーブルは、現在のインデックスであるか、リレーションシップで使用されているため削除できません。";
    struct Case {
        const char* table;
        const char* index;
        std::string expected;
    };
    const Case cases[] = {
        {"Customers", "PrimaryKey", relationship},    // Orders refer to it
        {"Orders", "CustomersOrders", relationship},  // the relationship's own index
        {"Orders", "PrimaryKey", relationship},       // Order Details refer to it
        {"Customers", "NoSuchIndex", "テーブル 'Customers' にインデックス 'NoSuchIndex' がありません。"},
    };
    for (const Case& c : cases) {
        jet::TableDef table = northwindTable(c.table);
        auto gone = removed(table, c.index);
        ASSERT_FALSE(gone.isOk()) << c.table << "." << c.index;
        EXPECT_EQ(gone.error().description, c.expected);
    }
}

}  // namespace
