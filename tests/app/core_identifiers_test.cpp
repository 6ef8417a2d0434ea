#include "core_fixture.h"
#include "core/identifiers.h"

using namespace quarnel;
using quarnel::testing::CoreFixture;

TEST(CoreIdentifiers, QuotingAndSplittingFollowTheBracketRules) {
    struct Case {
        const char* name;
        const char* bracket;
        const char* quoted;
        const char* stripped;
    };
    const Case cases[] = {
        {"Order Details", "[Order Details]", "[Order Details]", "Order Details"},
        {"[Order Details]", "[Order Details]", "[Order Details]", "[Order Details]"},
        {"\"Orders\"", "[Orders]", "[Orders]", "\"Orders\""},
        {"dbo.Orders", "[dbo.Orders]", "[DBO].[ORDERS]", "Orders"},
        {"a.b.c", "[a.b.c]", "[A].[B.C]", "b.c"},
        {"[a].[b]", "[a.b]", "[A].[B]", "[b]"},
        {"", "[]", "[]", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(F_Bracket(c.name), c.bracket) << c.name;
        EXPECT_EQ(F_QuoteName(c.name), c.quoted) << c.name;
        EXPECT_EQ(F_StripOwner(c.name), c.stripped) << c.name;
    }
}

TEST(CoreIdentifiers, SplitOwnerUpperCasesBothPartsOnlyWhenThereIsAPeriod) {
    QString owner = "stale";
    QString bare;
    S_SplitOwner("\"Orders\"", owner, bare);
    EXPECT_EQ(owner, "");
    EXPECT_EQ(bare, "\"Orders\"");
    S_SplitOwner("\"dbo\".Orders.x", owner, bare);
    EXPECT_EQ(owner, "DBO");
    EXPECT_EQ(bare, "ORDERS.X");
}

TEST(CoreIdentifiers, ListsAndParenthesesAreTakenApartAsText) {
    EXPECT_EQ(F_BracketList("A, B"), "[A], [B]");
    EXPECT_EQ(F_BracketList("A,B"), "[A,B]");
    EXPECT_EQ(F_BracketList(""), "[]");
    EXPECT_EQ(F_LeftOfParen("ORDERS(ID, NO)"), "ORDERS");
    EXPECT_EQ(F_LeftOfParen("ORDERS"), "");
}

using CoreCheckName = CoreFixture;

TEST_F(CoreCheckName, AcceptsOrRefusesByTheFirstCharacterAndTheSingleQuote) {
    struct Case {
        const char* name;
        int kind;
        const char* warning;  // nullptr: accepted
    };
    const Case cases[] = {
        {"1st_table", 0, nullptr},
        {"_work", 0, nullptr},
        {"売上", 0, nullptr},
        {"ｱｲ", 2, nullptr},
        {" name", 0, "テーブル名の１文字目は記号以外にして下さい！"},
        {"#name", 3, "ビュー名の１文字目は記号以外にして下さい！"},
        {"-col", 2, "カラム名の１文字目は記号以外にして下さい！"},
        {"｡dot", 1, "プライマリーキー名の１文字目は記号以外にして下さい！"},  // half-width 161
        {"€uro", 0, "テーブル名の１文字目は記号以外にして下さい！"},          // unmappable reads as '?'
        {"#it's", 0, "テーブル名にシングルクォーテ－ションは使えません！"},    // the quote is judged first
        {"it's", 2, "カラム名にシングルクォーテ－ションは使えません！"},
    };
    for (const auto& c : cases) {
        messages->shown.clear();
        EXPECT_EQ(F_CheckName(c.name, c.kind), c.warning == nullptr) << c.name;
        if (c.warning) {
            ASSERT_EQ(messages->shown.size(), 1u) << c.name;
            EXPECT_EQ(messages->shown[0].text, c.warning);
            EXPECT_EQ(messages->shown[0].title, "Quarnel for Access");
            EXPECT_EQ(messages->shown[0].icon, MsgIcon::Warning);
        } else {
            EXPECT_TRUE(messages->shown.empty()) << c.name;
        }
    }
}
