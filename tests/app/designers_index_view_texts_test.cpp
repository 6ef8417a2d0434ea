// The texts the index and view designers compose: direction marks, CREATE INDEX, the source
// items, the proposed SELECT with its join conditions, and the statement's head.
#include <gtest/gtest.h>

#include "designers/index_design.h"
#include "designers/view_design.h"

using namespace quarnel;

TEST(IndexDesignTexts, MarksToggleAndLeaveTheNameAlone) {
    const QString item = F_AscendingItem("受注 コード");
    EXPECT_EQ(item, QStringLiteral("昇順　受注 コード"));
    EXPECT_TRUE(F_IsAscendingItem(item));
    const QString down = F_ToggledDirection(item);
    EXPECT_EQ(down, QStringLiteral("降順　受注 コード"));
    EXPECT_FALSE(F_IsAscendingItem(down));
    EXPECT_EQ(F_ToggledDirection(down), item);
    EXPECT_EQ(F_ItemColumnName(down), QStringLiteral("受注 コード"));
}

TEST(IndexDesignTexts, StatementListsTheTickedItemsInTheirOrder) {
    EXPECT_EQ(F_DesignedIndexSQL("IX_A", true, "T", {"昇順　A", "降順　B"}),
              QStringLiteral("CREATE UNIQUE INDEX [IX_A]\r\nON [T]([A] ASC, [B] DESC)"));
    // The index name is bracketed as it stands, the table quoted with its owner part.
    EXPECT_EQ(F_DesignedIndexSQL("[ix.1]", false, "dbo.Order Details", {"降順　Order ID"}),
              QStringLiteral("CREATE INDEX [ix.1]\r\nON [DBO].[ORDER DETAILS]([Order ID] DESC)"));
}

TEST(ViewDesignTexts, SourceItemsCarryTheAliasAfterATab) {
    const ViewSource plain = F_ParseSourceItem("Order Details");
    EXPECT_EQ(plain.name, "Order Details");
    EXPECT_TRUE(plain.alias.isEmpty());
    const ViewSource aliased = F_ParseSourceItem("受注\tj");
    EXPECT_EQ(aliased.name, "受注");
    EXPECT_EQ(aliased.alias, "j");
    EXPECT_EQ(F_SourceItemText(aliased), "受注\tj");
    EXPECT_EQ(F_SourceItemText(plain), "Order Details");
}

TEST(ViewDesignTexts, JoinKeyIsTheTextAfterTheLastDot) {
    EXPECT_EQ(F_JoinKey("a.ID"), "ID");
    EXPECT_EQ(F_JoinKey("T.x.ID"), "ID");
    EXPECT_EQ(F_JoinKey("Orders"), "");
}

TEST(ViewDesignTexts, SkeletonJoinsEqualColumnNamesOfThePattern) {
    const std::vector<ViewSource> sources = {{"T1", "a"}, {"T2", "b"}};
    const std::vector<ViewColumnItem> items = {
        {"T1 a", true}, {"a.ID", false}, {"T2 b", true}, {"b.ID", false}, {"b.CODE", false}};
    EXPECT_EQ(F_ViewSkeleton(sources, items),
              QStringLiteral("SELECT *\r\n  FROM [T1] a,\r\n       [T2] b\r\n WHERE a.ID = b.ID\r\n"));
}

TEST(ViewDesignTexts, JoinConditionsByCase) {
    struct Case {
        const char* what;
        std::vector<ViewColumnItem> items;
        const char* conditions;
    };
    const Case cases[] = {
        {"one source", {{"T", true}, {"T.ID", false}, {"T.NAME", false}}, ""},
        {"three sources sharing ID",
         {{"A", true}, {"A.ID", false}, {"B", true}, {"B.ID", false}, {"C", true}, {"C.ID", false}},
         "A.ID = B.ID\r\n   AND A.ID = C.ID\r\n   AND B.ID = C.ID\r\n"},
        {"letter case differs", {{"A", true}, {"A.id", false}, {"B", true}, {"B.ID", false}}, ""},
        // A heading whose name holds a dot is no column and joins nothing.
        {"dotted headings", {{"v.1", true}, {"v.1.1", false}, {"w.1", true}, {"w.1.x", false}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(F_ViewJoinConditions(c.items), QString::fromUtf8(c.conditions)) << c.what;
    const std::vector<ViewSource> one = {{"T", ""}};
    EXPECT_EQ(F_ViewSkeleton(one, cases[0].items), QStringLiteral("SELECT *\r\n  FROM [T]\r\n WHERE "));
}

TEST(ViewDesignTexts, FromListKeepsACommaInsideANameOrAlias) {
    EXPECT_EQ(F_ViewFromList({{"A, B", ""}, {"C", "x, y"}}), QStringLiteral("[A, B],\r\n       [C] x, y"));
}

TEST(ViewDesignTexts, HeadAndBlankBodies) {
    EXPECT_EQ(F_ViewHead("V \"1\""), QStringLiteral("CREATE VIEW [V 1] AS"));
    EXPECT_TRUE(F_IsBlankSQL(""));
    EXPECT_TRUE(F_IsBlankSQL("  \r\n \r\n  "));
    EXPECT_FALSE(F_IsBlankSQL(" \r\n x"));
    EXPECT_FALSE(F_IsBlankSQL("\t"));
}
