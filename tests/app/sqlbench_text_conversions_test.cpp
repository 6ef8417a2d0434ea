// The wide/narrow, kana and case conversions of the SQL screen's edit list.
#include <gtest/gtest.h>

#include "sqlbench/text_conversions.h"

using namespace quarnel;

TEST(SqlTextConversions, JapaneseDesktopConversions) {
    const struct {
        TextConversion conversion;
        const char* in;
        const char* out;
    } cases[] = {
        {TextConversion::Wide, "select * ｶﾞｯｺｳ", "ｓｅｌｅｃｔ　＊　ガッコウ"},
        {TextConversion::Wide, "ＡＢＣ", "ＡＢＣ"},
        {TextConversion::Narrow, "ＳＥＬＥＣＴ　１２３　ガッコー", "SELECT 123 ｶﾞｯｺｰ"},
        {TextConversion::Narrow, "がっこう", "がっこう"},
        {TextConversion::Katakana, "がっこう ゝ", "ガッコウ ヽ"},
        {TextConversion::Katakana, "ｶﾞｯｺｳ", "ｶﾞｯｺｳ"},  // half-width stays half-width
        {TextConversion::Hiragana, "ガッコー ヴ", "がっこー ゔ"},  // the long-vowel mark stays
        {TextConversion::Hiragana, "一ヶ月 ｶﾞ", "一ヶ月 ｶﾞ"},
        {TextConversion::Upper, "select ａｂｃ", "SELECT ＡＢＣ"},
        {TextConversion::Lower, "SELECT Ａ", "select ａ"},
        {TextConversion::Wide, "a\nb", "ａ\nｂ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(F_ConvertText(QString::fromUtf8(c.in), c.conversion), QString::fromUtf8(c.out)) << c.in;
}
