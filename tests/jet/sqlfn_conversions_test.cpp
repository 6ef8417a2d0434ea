/*
 * Checks value conversions under Japanese settings. toText makes display text, parseNumberText and
 * valOfText read numbers from text, and convertTo changes a Value to a ValueKind. Errors are
 * captured as their message text through errorOf.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "jet/expr/conversions.h"
#include "sqlfn_test_support.h"

using namespace jet::sql;
using jet::Value;
using jet::ValueKind;
using namespace sqlfn_test;

// Doubles print with 15 significant digits, so 0.1 + 0.2 shows 0.3 and 1/3 shows fifteen 3s; E
// notation starts at 1E+15 and at 1E-05. Currency counts units of 1/10000, so 12345 shows as
// 1.2345. Dates show only the parts that are set. Null is an error for toText but empty for
// toTextOrEmpty.
TEST(SqlConversions, TextFormsMatchCStrOnAJapaneseSystem) {
    struct Case {
        Value value;
        const char* text;
    } cases[] = {
        {Value::boolean(true), "True"},
        {Value::boolean(false), "False"},
        {i16(-32768), "-32768"},
        {dbl(0.1 + 0.2), "0.3"},
        {dbl(1.0 / 3), "0.333333333333333"},
        {dbl(1e15), "1E+15"},
        {dbl(123456789012345), "123456789012345"},
        {dbl(0.00001), "1E-05"},
        {dbl(-0.0), "0"},
        {Value::single(1.1f), "1.1"},
        {Value::currency(12345), "1.2345"},
        {Value::currency(-50000), "-5"},
        {Value::dateTime(37626), "2003/01/05"},
        {Value::dateTime(37626.378506944446), "2003/01/05 9:05:03"},
        {Value::dateTime(0.5), "12:00:00"},
        {Value::dateTime(0), "0:00:00"},
        {Value::decimal({12345, 3, true}), "-12.345"},
        {Value::decimal({1500, 3, false}), "1.5"},
        {txt("日本語"), "日本語"},
        {Value::dateTime(std::nan("")), "NAN"},  // a damaged date shows as its number, never crashes
        {Value::dateTime(1e300), "1E+300"},
    };
    for (const Case& c : cases) EXPECT_EQ(toText(c.value), c.text);
    EXPECT_EQ(errorOf([] { toText(Value()); }), "Null の使い方が不正です。");
    EXPECT_EQ(toTextOrEmpty(Value()), "");
}

TEST(SqlConversions, NumberTextReadsLikeCDblAndVal) {
    struct Case {
        const char* text;
        std::optional<double> number;
        double val;
    } cases[] = {
        {"12", 12, 12},
        {"  -1.5e3 ", -1500, -1500},
        {"1,234.5", 1234.5, 1},
        {"&HFF", 255, 255},
        {"&HFFFF", -1, -1},
        {"&O17", 15, 15},
        {"12abc", std::nullopt, 12},
        {"1 2 3", std::nullopt, 123},
        {"", std::nullopt, 0},
        {"abc", std::nullopt, 0},
        {".5", 0.5, 0.5},
        {"\xE3\x80\x80" "7", 7, 0},  // an ideographic space is a blank for CDbl, not for Val
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseNumberText(c.text), c.number) << c.text;
        EXPECT_EQ(valOfText(c.text), c.val) << c.text;
    }
}

// Whole-number targets round half to even, 2.5 to 2 and 3.5 to 4, and -0.5 gives Byte 0 without
// overflowing. Currency rounds at four places the same way: 1.00005 to 1 and 1.00015 to 1.0002.
// True becomes -1, and any out-of-range result gives the overflow text rather than wrapping.
TEST(SqlConversions, ConversionFunctionsRoundOrRefuse) {
    struct Case {
        Value input;
        ValueKind target;
        const char* expected;  // describe() of the result, or the error text
    } cases[] = {
        {dbl(2.5), ValueKind::Integer, "Integer:2"},
        {dbl(3.5), ValueKind::Integer, "Integer:4"},
        {txt("12.5"), ValueKind::Long, "Long:12"},
        {dbl(32767.5), ValueKind::Integer, "オーバーフローしました。"},
        {dbl(-0.5), ValueKind::Byte, "Byte:0"},
        {i16(256), ValueKind::Byte, "オーバーフローしました。"},
        {txt("abc"), ValueKind::Long, "型が一致しません。"},
        {Value(), ValueKind::Long, "Null の使い方が不正です。"},
        {Value::boolean(true), ValueKind::Integer, "Integer:-1"},
        {dbl(1.00005), ValueKind::Currency, "Currency:1"},
        {dbl(1.00015), ValueKind::Currency, "Currency:1.0002"},
        {txt("922337203685477.5807"), ValueKind::Currency, "Currency:922337203685477.5807"},
        {txt("922337203685478"), ValueKind::Currency, "オーバーフローしました。"},
        {txt("2003/1/5"), ValueKind::DateTime, "Date:2003/01/05"},
        {dbl(37626.5), ValueKind::DateTime, "Date:2003/01/05 12:00:00"},
        {dbl(3e6), ValueKind::DateTime, "オーバーフローしました。"},
        {txt("x"), ValueKind::DateTime, "型が一致しません。"},
        {txt("true"), ValueKind::Boolean, "Boolean:True"},
        {txt("0"), ValueKind::Boolean, "Boolean:False"},
        {txt("yes"), ValueKind::Boolean, "型が一致しません。"},
        {txt("0.1"), ValueKind::Decimal, "Decimal:0.1"},
        {dbl(0.1), ValueKind::Decimal, "Decimal:0.1"},
        {Value::dateTime(37626), ValueKind::Text, "Text:2003/01/05"},
        {dbl(1e39), ValueKind::Single, "オーバーフローしました。"},
    };
    for (const Case& c : cases) {
        std::string got;
        std::string err = errorOf([&] { got = describe(convertTo(c.input, c.target)); });
        EXPECT_EQ(err.empty() ? got : err, c.expected) << describe(c.input);
    }
}
