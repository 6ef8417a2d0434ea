// The statements of the data search screen and the texts its rows and counts turn into.
#include <gtest/gtest.h>

#include "catalog/table_def_types.h"
#include "data/search_list_fill.h"
#include "data/search_sql.h"

using namespace quarnel;

TEST(SearchSql, ConditionTailAndKeyOrder) {
    const struct {
        const char* condition;
        const char* orderBy;
        const char* search;
        const char* count;
    } cases[] = {
        {"", "", "SELECT *\r\n  FROM [T]", "SELECT COUNT(*)\r\n  FROM [T]"},
        {"A = 1\r\n\r\nORDER BY B", "", "SELECT *\r\n  FROM [T]\r\n WHERE A = 1\r\nORDER BY B",
         "SELECT COUNT(*)\r\n  FROM [T]\r\n WHERE A = 1"},
        {"A = 1\r\n\r\nORDER BY B", "[ID], [NO]",
         "SELECT *\r\n  FROM [T]\r\n WHERE A = 1\r\nORDER BY B\r\n ORDER BY [ID], [NO]",
         "SELECT COUNT(*)\r\n  FROM [T]\r\n WHERE A = 1"},
        {"  \r\n \r\n  ", "[ID]", "SELECT *\r\n  FROM [T]\r\n ORDER BY [ID]", "SELECT COUNT(*)\r\n  FROM [T]"},
        {"order by X  ", "", "SELECT *\r\n  FROM [T]\r\norder by X", "SELECT COUNT(*)\r\n  FROM [T]"},
        // The first "ORDER " counts, also inside a quoted value.
        {"N = 'BORDER X'", "", "SELECT *\r\n  FROM [T]\r\n WHERE N = 'B\r\nORDER X'",
         "SELECT COUNT(*)\r\n  FROM [T]\r\n WHERE N = 'B"},
        {"A = 1   \r\n\r\n   AND B = 2  ", "", "SELECT *\r\n  FROM [T]\r\n WHERE A = 1\r\n   AND B = 2",
         "SELECT COUNT(*)\r\n  FROM [T]\r\n WHERE A = 1\r\n   AND B = 2"},
    };
    for (const auto& c : cases) {
        const SearchStatements s = F_BuildSearchStatements("T", c.condition, c.orderBy);
        EXPECT_EQ(s.search, QString(c.search)) << c.condition;
        EXPECT_EQ(s.count, QString(c.count)) << c.condition;
    }
    EXPECT_EQ(F_BuildSearchStatements("Order Details", "", "").search, "SELECT *\r\n  FROM [Order Details]");
}

TEST(SearchSql, TidyLinesDropsBlankLinesAndTrailingBlanks) {
    EXPECT_EQ(F_TidyLines("a  \r\n  \r\n\r\nb \r\nc"), "a\r\nb\r\nc");
    EXPECT_EQ(F_TidyLines("\r\na\r\n"), "\r\na\r\n");
    EXPECT_EQ(F_TidyLines("  x"), "  x");
}

TEST(SearchSql, ConditionPresence) {
    EXPECT_FALSE(F_HasCondition(""));
    EXPECT_FALSE(F_HasCondition("  \n \n"));
    EXPECT_TRUE(F_HasCondition(" \nA = 1"));
}

TEST(SearchSql, CountVerdictsAndQuestions) {
    const struct {
        int count;
        CountVerdict verdict;
    } cases[] = {{-1, CountVerdict::Failed},      {0, CountVerdict::NoRows},           {1, CountVerdict::Fetch},
                 {999, CountVerdict::Fetch},      {1000, CountVerdict::AskOver1000},   {9999, CountVerdict::AskOver1000},
                 {10000, CountVerdict::AskOver10000}, {200000, CountVerdict::AskOver10000}};
    for (const auto& c : cases) EXPECT_EQ(F_CountVerdict(c.count), c.verdict) << c.count;
    EXPECT_EQ(F_CountQuestion(CountVerdict::AskOver1000),
              "データ件数が1,000件を超えています！\r\nかなり時間がかかる可能性がありますが検索しますか？");
    EXPECT_EQ(F_CountQuestion(CountVerdict::AskOver10000),
              "データ件数が10,000件を超えています！\r\nかなり時間がかかる可能性がありますが検索しますか？\r\n\r\n"
              "(10,000件目以降のデータはリストに表示されません)");
    EXPECT_EQ(F_CountQuestion(CountVerdict::Fetch), "");
}

TEST(SearchSql, CellTexts) {
    EXPECT_EQ(F_CellText(jet::Value(), kKindText), "NULL");
    EXPECT_EQ(F_CellText(jet::Value::text("abc"), kKindUnsupported), "未対応");
    EXPECT_EQ(F_CellText(jet::Value(), kKindUnsupported), "未対応");
    EXPECT_EQ(F_CellText(jet::Value::longInt(1234567), kKindNumber), "1234567");
    EXPECT_EQ(F_CellText(jet::Value::currency(325000), kKindNumber), "32.5");
    EXPECT_EQ(F_CellText(jet::Value::dateTime(35250.0), kKindDateTime), "1996/07/04");
    EXPECT_EQ(F_CellText(jet::Value::boolean(true), kKindYesNo), "True");
    EXPECT_EQ(F_CellText(jet::Value::text("日本語"), kKindText), "日本語");
}
