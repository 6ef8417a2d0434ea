#include <gtest/gtest.h>

#include "jet/catalog/relationship.h"

namespace {

using jet::RelationshipRow;

RelationshipRow pair(std::string name, uint32_t grbit, int32_t count, int32_t index, std::string fkTable,
                     std::string fkColumn, std::string pkTable, std::string pkColumn) {
    return {std::move(name), grbit, count, index, std::move(fkTable), std::move(fkColumn), std::move(pkTable),
            std::move(pkColumn)};
}

TEST(Relationship, GroupsRowsInKeyOrderAndKeepsFirstAppearance) {
    auto rels = jet::groupRelationships({
        pair("OrdersOrder Details", 4096, 1, 0, "Order Details", "OrderID", "Orders", "OrderID"),
        pair("Lines", 0x100, 2, 1, "Line", "No", "Head", "HeadNo"),
        pair("Lines", 0x100, 2, 0, "Line", "Id", "Head", "HeadId"),
    });
    ASSERT_TRUE(rels.isOk()) << rels.error().description;
    ASSERT_EQ(rels->size(), 2u);
    EXPECT_EQ((*rels)[0].name, "OrdersOrder Details");
    const jet::Relationship& lines = (*rels)[1];
    EXPECT_EQ(lines.foreignColumns, (std::vector<std::string>{"Id", "No"}));
    EXPECT_EQ(lines.primaryColumns, (std::vector<std::string>{"HeadId", "HeadNo"}));
    EXPECT_EQ(jet::foreignKeySql(lines),
              "ALTER TABLE [Line] ADD CONSTRAINT [Lines] FOREIGN KEY ([Id], [No]) REFERENCES [Head] ([HeadId], "
              "[HeadNo]) ON UPDATE CASCADE");
    EXPECT_EQ(jet::foreignKeySql((*rels)[0]),
              "ALTER TABLE [Order Details] ADD CONSTRAINT [OrdersOrder Details] FOREIGN KEY ([OrderID]) REFERENCES "
              "[Orders] ([OrderID]) ON DELETE CASCADE");
}

TEST(Relationship, AttributeBitsGiveFlagsAndRules) {
    struct Case { uint32_t grbit; bool enforced, oneToOne, left, right; const char* update; const char* del; };
    const Case cases[] = {
        {0, true, false, false, false, "NO ACTION", "NO ACTION"},
        {0x100, true, false, false, false, "CASCADE", "NO ACTION"},
        {0x1100, true, false, false, false, "CASCADE", "CASCADE"},
        {0x2 | 0x1000000, false, false, true, false, "NO ACTION", "NO ACTION"},
        {0x1 | 0x2000000 | 0x1000, true, true, false, true, "NO ACTION", "CASCADE"},
    };
    for (const auto& c : cases) {
        jet::Relationship r;
        r.attributes = c.grbit;
        EXPECT_EQ(r.enforced(), c.enforced) << c.grbit;
        EXPECT_EQ(r.oneToOne(), c.oneToOne) << c.grbit;
        EXPECT_EQ(r.leftJoin(), c.left) << c.grbit;
        EXPECT_EQ(r.rightJoin(), c.right) << c.grbit;
        EXPECT_STREQ(r.updateRule(), c.update) << c.grbit;
        EXPECT_STREQ(r.deleteRule(), c.del) << c.grbit;
    }
}

TEST(Relationship, InconsistentRowsAreErrors) {
    const std::vector<RelationshipRow> broken[] = {
        {pair("R", 0, 2, 0, "F", "a", "P", "x")},                                           // second column missing
        {pair("R", 0, 1, 0, "F", "a", "P", "x"), pair("R", 0, 1, 0, "F", "b", "P", "y")},   // position repeated
        {pair("R", 0, 1, 3, "F", "a", "P", "x")},                                           // position out of range
        {pair("R", 0, 2, 0, "F", "a", "P", "x"), pair("R", 0, 2, 1, "G", "b", "P", "y")},   // two foreign tables
    };
    for (const auto& rows : broken) {
        auto rels = jet::groupRelationships(rows);
        ASSERT_FALSE(rels.isOk());
        EXPECT_NE(rels.error().description.find("リレーションシップ R の定義が壊れています"), std::string::npos);
    }
}

}  // namespace
