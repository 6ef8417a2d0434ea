// The designers' type table, default quoting, the NULL/UNIQUE marks and the six-field text.
#include <gtest/gtest.h>

#include "designers/column_spec.h"

using namespace quarnel;

TEST(ColumnSpec, TypeTableMapsEveryLabelToItsSqlWordAndNothingElse) {
    const QStringList labels = {"Yes/No型", "バイト型", "整数型", "長整数型", "オートナンバー型", "単精度浮動小数点型",
                                "倍精度浮動小数点型", "十進型", "通貨型", "日付型", "テキスト型", "メモ型",
                                "OLEオブジェクト型"};
    const QStringList words = {"bit",    "byte",     "smallint", "int",      "counter",  "single",    "double",
                               "decimal", "currency", "datetime", "varchar", "longtext", "longbinary"};
    ASSERT_EQ(labels.size(), kDesignerTypeCount);
    for (int i = 0; i < kDesignerTypeCount; ++i) {
        EXPECT_EQ(F_DesignerTypeIndex(labels[i]), i);
        EXPECT_EQ(F_DesignerTypeSQL(labels[i]), words[i]);
        EXPECT_EQ(designerTypes()[i].takesLength, i == kTextTypeIndex);
    }
    // Exact matching: other width or case, or a catalog label, is not in the table.
    for (const char* other : {"ｔｅｘｔ", "yes/no型", "Ｙｅｓ/Ｎｏ型", "テキスト", "日付/時刻型", ""}) {
        EXPECT_EQ(F_DesignerTypeIndex(QString::fromUtf8(other)), -1) << other;
        EXPECT_TRUE(F_DesignerTypeSQL(QString::fromUtf8(other)).isEmpty());
    }
}

TEST(ColumnSpec, DefaultsAreQuotedByTheirType) {
    struct Case {
        const char* label;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"テキスト型", "abc", "'abc'"},     {"テキスト型", "'abc", "'abc'"},   {"テキスト型", "abc'", "'abc'"},
        {"テキスト型", "'abc'", "'abc'"},   {"テキスト型", "", ""},             {"テキスト型", "'", "'"},
        {"テキスト型", "it's", "'it's'"},   {"メモ型", "長い文", "'長い文'"},   {"日付型", "2001/1/1", "#2001/1/1#"},
        {"日付型", "#2001/1/1", "#2001/1/1#"}, {"日付型", "Now()", "#Now()#"}, {"長整数型", "10", "10"},
        {"通貨型", " 1 ", " 1 "},           {"Yes/No型", "'x", "'x"},         {"不明な型", "abc", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F_QuoteDefault(QString::fromUtf8(c.typed), QString::fromUtf8(c.label)), QString::fromUtf8(c.stored))
            << c.label << " " << c.typed;
}

TEST(ColumnSpec, MarksAcceptTheWordOrTheSignExactly) {
    struct Case {
        const char* text;
        int kind;
        const char* mark;
    };
    const Case cases[] = {
        {"NOT NULL", kNullMark, "×"}, {"×", kNullMark, "×"},        {" × ", kNullMark, "×"},
        {"NULL", kNullMark, ""},      {"○", kNullMark, ""},         {"not null", kNullMark, ""},
        {"", kNullMark, ""},          {"UNIQUE", kUniqueMark, "○"}, {"○", kUniqueMark, "○"},
        {"unique", kUniqueMark, ""},  {"×", kUniqueMark, ""},       {"UNIQUE", 2, ""},
        {"×", -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F_GetMark(QString::fromUtf8(c.text), c.kind), QString::fromUtf8(c.mark)) << c.text << " " << c.kind;
}

TEST(ColumnSpec, ParsesOnlyExactlySixFieldsAndTrimsBlanksOnly) {
    const auto spec = ColumnSpec::parse(QStringLiteral(" 名前 \tテキスト型\t 20\t×\t'a b'\t○"));
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->Name, "名前");
    EXPECT_EQ(spec->Size, "20");
    EXPECT_EQ(spec->DefaultText, "'a b'");
    EXPECT_EQ(spec->text(), "名前\tテキスト型\t20\t×\t'a b'\t○");
    EXPECT_EQ(ColumnSpec::parse(QStringLiteral("　全角\tメモ型\t0\t\t\t"))->Name, "　全角");
    EXPECT_FALSE(ColumnSpec::parse(QStringLiteral("A\tテキスト型\t20\t×\t")));
    EXPECT_FALSE(ColumnSpec::parse(QStringLiteral("A\tテキスト型\t20\t×\t\t\t")));
    EXPECT_FALSE(ColumnSpec::parse(QString()));
}
