/*
 * Checks formatValue with named, date, number and text format strings under Japanese settings.
 * Each result is compared with the expected text, and the value and format are named on failure.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "jet/expr/format.h"
#include "sqlfn_test_support.h"

using namespace jet::sql;
using jet::Value;
using namespace sqlfn_test;

namespace {

const Value kDate = Value::dateTime(37626.378506944446);   // 2003-01-05 09:05:03, a Sunday
const Value kAfternoon = Value::dateTime(37626.6);          // 2003-01-05 14:24:00

struct Case {
    Value value;
    const char* format;
    const char* expected;
};

void expectFormats(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(formatValue(c.value, c.format), c.expected) << describe(c.value) << " / " << c.format;
}

}  // namespace

// A value that does not fit the format comes back as plain text: abc under Short Date, and a
// too-large date or a NaN as its number. An empty format acts as General Date, and Null gives an
// empty text.
TEST(SqlFormat, NamedFormatsUseJapaneseSettings) {
    expectFormats({
        {dbl(1234.567), "General Number", "1234.567"},
        {dbl(1234.567), "Currency", "\\1,235"},
        {dbl(-1234.567), "Currency", "-\\1,235"},
        {dbl(1234.567), "Fixed", "1234.57"},
        {dbl(0.5), "Fixed", "0.50"},
        {dbl(1234.567), "Standard", "1,234.57"},
        {dbl(0.1234), "Percent", "12.34%"},
        {dbl(1234.5), "Scientific", "1.23E+03"},
        {i16(3), "Yes/No", "Yes"},
        {i16(0), "True/False", "False"},
        {Value::boolean(true), "On/Off", "On"},
        {kDate, "General Date", "2003/01/05 9:05:03"},
        {kDate, "Long Date", "2003年1月5日"},
        {kDate, "Medium Date", "03-01-05"},
        {kDate, "Short Date", "2003/01/05"},
        {kDate, "Long Time", "9:05:03"},
        {kAfternoon, "Medium Time", "02:24 午後"},
        {kDate, "Short Time", "09:05"},
        {txt("2003/1/5"), "Long Date", "2003年1月5日"},
        {txt("abc"), "Short Date", "abc"},
        {kDate, "", "2003/01/05 9:05:03"},
        {Value(), "Fixed", ""},
        {Value::dateTime(1e300), "Short Date", "1E+300"},
        {dbl(std::nan("")), "0.00", "NAN"},
    });
}

// m means minutes right after h or right before s, and month otherwise. For 2003-01-05, q w ww y
// gives quarter 1, weekday 1 (Sunday), week 2, because January 1 fell on a Wednesday, and day of
// year 5.
TEST(SqlFormat, CustomDateFormats) {
    expectFormats({
        {kDate, "yyyy/mm/dd", "2003/01/05"},
        {kDate, "yyyy-mm-dd hh:nn:ss", "2003-01-05 09:05:03"},
        {kDate, "yy/m/d h:n:s", "03/1/5 9:5:3"},
        {kDate, "hh:mm", "09:05"},  // m after h is minutes
        {kDate, "mm:ss", "05:03"},  // m before s too
        {kDate, "ddd dddd", "日 日曜日"},
        {kDate, "aaa aaaa", "日 日曜日"},
        {kDate, "mmm mmmm", "1 1月"},
        {kDate, "ggge\"年\"", "平成15年"},
        {kDate, "gge", "平15"},
        {kDate, "gee", "H15"},
        {Value::dateTime(43586), "ggge", "令和1"},  // 2019-05-01
        {kDate, "q w ww y", "1 1 2 5"},
        {kAfternoon, "h:nn AM/PM", "2:24 PM"},
        {kAfternoon, "h a/p", "2 p"},
        {kDate, "ddddd", "2003/01/05"},
        {kDate, "dddddd", "2003年1月5日"},
        {kDate, "ttttt", "9:05:03"},
        {kDate, "\"on\" d\\d", "on 5d"},
        {dbl(37626), "yyyy/mm/dd", "2003/01/05"},  // a number read as a serial date
        {Value::dateTime(-1.25), "yyyy/mm/dd hh:nn", "1899/12/29 06:00"},
    });
}

// 2.675 gives 2.68 even though the double lies just below it. Sections split by ; serve positive,
// negative, zero and Null values. # takes digits from the right, so 123456789 under ##-####-####
// leaves one leading # unused and gives 1-2345-6789.
TEST(SqlFormat, CustomNumberFormats) {
    expectFormats({
        {dbl(1234.5), "0.00", "1234.50"},
        {dbl(1234.5), "#,##0", "1,235"},
        {dbl(2.5), "0", "3"},  // Format rounds half away from zero
        {dbl(-2.5), "0", "-3"},
        {dbl(2.675), "0.00", "2.68"},
        {dbl(0.5), "#.##", ".5"},
        {dbl(1), "#.##", "1."},
        {dbl(0), "#,##0.00", "0.00"},
        {dbl(1234567), "#,##0", "1,234,567"},
        {dbl(1234567), "#,##0,", "1,235"},  // a trailing comma scales by a thousand
        {dbl(5), "000", "005"},
        {dbl(0.256), "0.0%", "25.6%"},
        {dbl(12345), "0.00E+00", "1.23E+04"},
        {dbl(0.00012), "0.0E-00", "1.2E-04"},
        {dbl(-5), "0;(0)", "(5)"},
        {dbl(0), "0;(0);\"ゼロ\"", "ゼロ"},
        {Value(), "0;(0);\"ゼロ\";\"なし\"", "なし"},
        {txt("42"), "0.0", "42.0"},
        {txt("abc"), "0.0", "abc"},
        {cur(1.5), "\\\\#,##0.00", "\\1.50"},
        {dbl(123456789), "##-####-####", "1-2345-6789"},
    });
}

// @ fills from the right and pads on the left unless ! makes it fill from the left; & drops
// missing characters. Extra characters go to the leftmost placeholder, so 123456789 gives
// 12345-6789.
TEST(SqlFormat, TextFormats) {
    expectFormats({
        {txt("abc"), ">", "ABC"},
        {txt("ABC"), "<", "abc"},
        {txt("ab"), "@@@@", "  ab"},
        {txt("ab"), "!@@@@", "ab  "},
        {txt("ab"), "&&&&", "ab"},
        {txt("12345"), "@@@-@@", "123-45"},
        {txt("1234567"), "@@@-@@@@", "123-4567"},
        {txt("123456789"), "@@@-@@@@", "12345-6789"},
    });
}

// Day 1 is Sunday, so 7 is Saturday; true asks for the one-character form.
TEST(SqlFormat, LocaleNames) {
    EXPECT_EQ(monthNameJa(12, false), "12月");
    EXPECT_EQ(weekdayNameJa(7, false), "土曜日");
    EXPECT_EQ(weekdayNameJa(2, true), "月");
}
