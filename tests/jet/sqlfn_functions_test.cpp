/*
 * Tests the built-in SQL function table along one path. Each row names a function, its arguments
 * and the expected result. outcome looks the function up by name, calls it through callFunction
 * and renders the result as kind and text with describe. If the call throws, outcome returns the
 * caught error description instead, so one string per row can state either a value or an error.
 * expectCalls runs a whole table and, on a mismatch, prints the function name and its described
 * arguments. The date rows run under a fixed clock, so Now, Date and Time give stable answers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "jet/expr/datetime.h"
#include "jet/expr/functions.h"
#include "sqlfn_test_support.h"
#include "jet/support/fixed_clock.h"

using namespace jet::sql;
using jet::Value;
using namespace sqlfn_test;

namespace {

// One table row. The args are passed to callFunction in order, so an empty vector tests functions
// that take no arguments, such as Now.
struct Call {
    const char* name;
    std::vector<Value> args;
    const char* expected;  // describe() of the result, or the error text
};

// Returns "no such function" when lookup fails. Otherwise it returns the described result, unless
// the call raised a JetException, in which case that exception's description is returned instead.
std::string outcome(const Call& c) {
    const FunctionDef* fn = findFunction(c.name);
    if (!fn) return "no such function";
    std::string got;
    // got is assigned inside the lambda only after callFunction returns. On an error it stays
    // empty and is never used.
    std::string err = errorOf([&] { got = describe(callFunction(*fn, c.args)); });
    return err.empty() ? got : err;
}

void expectCalls(const std::vector<Call>& calls) {
    for (const Call& c : calls) {
        std::string args;
        // The arguments are joined only for the failure message, so a failing row reads like Left(
        // Text:abc Integer:-1 ).
        for (const Value& v : c.args) args += describe(v) + " ";
        EXPECT_EQ(outcome(c), c.expected) << c.name << "( " << args << ")";
    }
}

// A default-constructed Value, which describe prints as Null. Rows use it for Null input both
// where Null is passed through and where it is rejected.
const Value N;
const Value D2003_01_05 = Value::dateTime(37626.378506944446);  // 2003-01-05 09:05:03, a Sunday

}  // namespace

// Lookup ignores case and returns the same FunctionDef pointer for any spelling; an unknown name
// gives nullptr. The argument count is checked only when the function is called, so Left with one
// argument finds the definition and then fails with the wrong-argument-count error.
TEST(SqlFunctions, LookupIgnoresCaseAndChecksArgumentCount) {
    EXPECT_NE(findFunction("iif"), nullptr);
    EXPECT_EQ(findFunction("IIF"), findFunction("IIf"));
    EXPECT_EQ(findFunction("Nz"), nullptr);  // an Access application function, not the engine's
    EXPECT_EQ(findFunction("NoSuchThing"), nullptr);
    EXPECT_EQ(outcome({"Left", {txt("a")}, ""}), "関数 'Left' で使用されている引数の数が正しくありません。");
    // The FunctionDef flags are read directly: Now must not be deterministic, and IIf must be
    // marked conditional.
    EXPECT_FALSE(findFunction("Now")->deterministic);
    EXPECT_TRUE(findFunction("IIf")->conditional);
}

// Positions and lengths count characters, not bytes. Left of the seven-character Japanese text
// with 3 keeps three characters, and Len of two kanji is 2. A Null text usually gives Null, but a
// Null where a count is required raises the Null-use error. A negative or zero position raises the
// invalid-argument error, and a count of 2000000000 raises out-of-memory.
TEST(SqlFunctions, TextFunctions) {
    // InStr without a start position begins at 1 and compares as text, so "C" is found at 3 in
    // abcabc. With start 4 the next c is at 6. With compare mode 0 the upper-case C is never
    // found, giving 0. Replace with start 3 returns only the text from position 3 on, so abcabc
    // without its b becomes cac, and a count of 2 changes only the first two a's.
    expectCalls({
        {"Left", {txt("日本語テキスト"), i16(3)}, "Text:日本語"},
        {"Left", {N, i16(3)}, "Null"},
        {"Left", {txt("abc"), i16(-1)}, "プロシージャの呼び出し、または引数が不正です。"},
        {"Left", {txt("abc"), N}, "Null の使い方が不正です。"},
        {"Right", {txt("abcdef"), i16(2)}, "Text:ef"},
        {"Right", {txt("ab"), i16(5)}, "Text:ab"},
        {"Mid", {txt("abcdef"), i16(2), i16(3)}, "Text:bcd"},
        {"Mid", {txt("abcdef"), i16(5)}, "Text:ef"},
        {"Mid", {txt("abc"), i16(9)}, "Text:"},
        {"Mid", {txt("abc"), i16(0)}, "プロシージャの呼び出し、または引数が不正です。"},
        {"Len", {txt("日本")}, "Long:2"},
        {"Len", {txt("")}, "Long:0"},
        {"Len", {N}, "Null"},
        {"Len", {i32(12345)}, "Long:5"},
        {"InStr", {txt("abcabc"), txt("C")}, "Long:3"},  // text compare in queries
        {"InStr", {i16(4), txt("abcabc"), txt("c")}, "Long:6"},
        {"InStr", {i16(1), txt("abc"), txt("C"), i16(0)}, "Long:0"},
        {"InStr", {txt("abc"), txt("")}, "Long:1"},
        {"InStr", {txt(""), txt("a")}, "Long:0"},
        {"InStr", {txt("東京都"), txt("京")}, "Long:2"},
        {"InStr", {N, txt("a")}, "Null"},
        {"InStrRev", {txt("abcabc"), txt("b")}, "Long:5"},
        {"InStrRev", {txt("abcabc"), txt("b"), i16(4)}, "Long:2"},
        {"Replace", {txt("aXbxc"), txt("x"), txt("-")}, "Text:a-b-c"},
        {"Replace", {txt("aXbxc"), txt("x"), txt("-"), i16(1), i16(-1), i16(0)}, "Text:aXb-c"},
        {"Replace", {txt("abcabc"), txt("b"), txt(""), i16(3)}, "Text:cac"},
        {"Replace", {txt("aaa"), txt("a"), txt("b"), i16(1), i16(2)}, "Text:bba"},
        {"Replace", {N, txt("a"), txt("b")}, "Null の使い方が不正です。"},
        {"UCase", {txt("abcｱ")}, "Text:ABCｱ"},
        {"LCase", {txt("ÀBC")}, "Text:àbc"},
        {"Trim", {txt("　 a b 　")}, "Text:a b"},  // the ideographic space is trimmed too
        {"LTrim", {txt("  a ")}, "Text:a "},
        {"RTrim", {txt("  a ")}, "Text:  a"},
        {"Space", {i16(3)}, "Text:   "},
        {"Space", {i32(2000000000)}, "メモリが不足しています。"},
        {"String", {i32(2000000000), txt("a")}, "メモリが不足しています。"},
        {"String", {i16(3), txt("ab")}, "Text:aaa"},
        {"String", {i16(2), i16(65)}, "Text:AA"},
        {"String", {i16(2), txt("あ")}, "Text:ああ"},
        {"StrComp", {txt("abc"), txt("ABC")}, "Integer:0"},
        {"StrComp", {txt("abc"), txt("ABC"), i16(0)}, "Integer:1"},
        {"StrComp", {txt("a"), txt("b")}, "Integer:-1"},
        {"StrComp", {txt("a"), N}, "Null"},
        {"Asc", {txt("A")}, "Integer:65"},
        {"Asc", {txt("あ")}, "Integer:-32096"},  // the code page 932 code, read as signed
        {"Asc", {txt("")}, "プロシージャの呼び出し、または引数が不正です。"},
        {"AscW", {txt("あ")}, "Integer:12354"},
        {"Chr", {i16(65)}, "Text:A"},
        {"Chr", {i16(-32096)}, "Text:あ"},
        {"Chr", {i32(33440)}, "Text:あ"},
        {"Chr", {i32(70000)}, "プロシージャの呼び出し、または引数が不正です。"},
        {"ChrW", {i32(12354)}, "Text:あ"},
    });
}

// The conversion argument is a set of flags that are added together. 16+8 first turns hiragana
// into katakana and then narrows it, while 4+8 asks for both widening and narrowing and is
// rejected.
TEST(SqlFunctions, StrConvUsesTheJapaneseConversions) {
    // 1 upper-cases, 2 lower-cases, 3 capitalises each word, 4 widens and 8 narrows. A narrow kana
    // followed by its voiced mark joins into one wide character when widened and splits again when
    // narrowed.
    expectCalls({
        {"StrConv", {txt("abc def"), i16(1)}, "Text:ABC DEF"},
        {"StrConv", {txt("ABC"), i16(2)}, "Text:abc"},
        {"StrConv", {txt("hello wORLD"), i16(3)}, "Text:Hello World"},
        {"StrConv", {txt("ab1ｶﾞ"), i16(4)}, "Text:ａｂ１ガ"},
        {"StrConv", {txt("ａｂ１ガ"), i16(8)}, "Text:ab1ｶﾞ"},
        {"StrConv", {txt("ひらがな"), i16(16)}, "Text:ヒラガナ"},
        {"StrConv", {txt("カタカナ"), i16(32)}, "Text:かたかな"},
        {"StrConv", {txt("ひらがな"), i16(16 + 8)}, "Text:ﾋﾗｶﾞﾅ"},
        {"StrConv", {txt("a"), i16(4 + 8)}, "プロシージャの呼び出し、または引数が不正です。"},
        {"StrConv", {N, i16(1)}, "Null"},
    });
}

// Int rounds toward minus infinity and Fix toward zero, and both keep the Currency and Date kinds.
// Text is read as a Double. Round sends halves to the even neighbour in decimal terms: 2.5 gives 2
// and 3.5 gives 4. To two places, 0.125 gives 0.12, while 2.675 gives 2.68 even though its double
// lies slightly below 2.675. An Integer stays Integer. Abs of -32768 widens to Long because 32768
// does not fit an Integer.
TEST(SqlFunctions, NumberFunctions) {
    expectCalls({
        {"Abs", {i16(-32768)}, "Long:32768"},
        {"Abs", {dbl(-1.5)}, "Double:1.5"},
        {"Abs", {cur(-2)}, "Currency:2"},
        {"Abs", {N}, "Null"},
        {"Int", {dbl(-2.5)}, "Double:-3"},
        {"Fix", {dbl(-2.5)}, "Double:-2"},
        {"Int", {txt("7.9")}, "Double:7"},
        {"Int", {cur(-1.5)}, "Currency:-2"},
        {"Int", {Value::dateTime(37626.75)}, "Date:2003/01/05"},
        {"Round", {dbl(2.5)}, "Double:2"},
        {"Round", {dbl(3.5)}, "Double:4"},
        {"Round", {dbl(2.675), i16(2)}, "Double:2.68"},
        {"Round", {dbl(0.125), i16(2)}, "Double:0.12"},
        {"Round", {cur(1.2345), i16(2)}, "Currency:1.23"},
        {"Round", {i16(7), i16(2)}, "Integer:7"},
        {"Round", {dbl(1), i16(-1)}, "プロシージャの呼び出し、または引数が不正です。"},
        {"Sgn", {dbl(-0.1)}, "Integer:-1"},
        {"Sgn", {i16(0)}, "Integer:0"},
        {"Sqr", {i16(16)}, "Double:4"},
        {"Sqr", {i16(-1)}, "プロシージャの呼び出し、または引数が不正です。"},
        {"Log", {i16(0)}, "プロシージャの呼び出し、または引数が不正です。"},
        {"Exp", {i16(0)}, "Double:1"},
        {"Exp", {i16(1000)}, "オーバーフローしました。"},
        {"Atn", {i16(0)}, "Double:0"},
    });
    // Rnd with no argument must return a Single in the half-open range [0, 1). Called twice with
    // the same negative argument, it must return equal values.
    Value r = callFunction(*findFunction("Rnd"), {});
    ASSERT_EQ(r.kind(), jet::ValueKind::Single);
    EXPECT_GE(r.asSingle(), 0.0f);
    EXPECT_LT(r.asSingle(), 1.0f);
    Value seeded1 = callFunction(*findFunction("Rnd"), std::vector<Value>{i16(-3)});
    Value seeded2 = callFunction(*findFunction("Rnd"), std::vector<Value>{i16(-3)});
    EXPECT_EQ(seeded1, seeded2);
}

TEST(SqlFunctions, ConversionAndChoiceFunctions) {
    // IIf treats a Null condition as false and returns its third argument. Switch returns the
    // value after the first true condition, returns Null when none holds, and rejects an odd
    // argument count. Choose picks by position, so 1.4 picks the first item, and it gives Null
    // past the end. IsNumeric is false for empty text, for Null and for a Date.
    expectCalls({
        {"CInt", {dbl(2.5)}, "Integer:2"},
        {"CLng", {txt("1,234")}, "Long:1234"},
        {"CStr", {Value::boolean(true)}, "Text:True"},
        {"CStr", {N}, "Null の使い方が不正です。"},
        {"CDate", {txt("2003/1/5")}, "Date:2003/01/05"},
        {"CVDate", {N}, "Null"},
        {"CCur", {txt("1.23456")}, "Currency:1.2346"},
        {"CByte", {i16(-1)}, "オーバーフローしました。"},
        {"CBool", {txt("abc")}, "型が一致しません。"},
        {"Val", {txt(" 1 2.5abc")}, "Double:12.5"},
        {"Val", {txt("&H10")}, "Double:16"},
        {"Str", {i16(12)}, "Text: 12"},
        {"Str", {dbl(-1.5)}, "Text:-1.5"},
        {"Str", {N}, "Null"},
        {"Hex", {i16(-1)}, "Text:FFFF"},
        {"Hex", {i32(-1)}, "Text:FFFFFFFF"},
        {"Hex", {dbl(255.4)}, "Text:FF"},
        {"Oct", {i16(8)}, "Text:10"},
        {"Hex", {N}, "Null"},
        {"IIf", {Value::boolean(true), i16(1), i16(2)}, "Integer:1"},
        {"IIf", {N, i16(1), i16(2)}, "Integer:2"},
        {"Switch", {Value::boolean(false), i16(1), Value::boolean(true), i16(2)}, "Integer:2"},
        {"Switch", {Value::boolean(false), i16(1)}, "Null"},
        {"Switch", {Value::boolean(false), i16(1), Value::boolean(true)}, "プロシージャの呼び出し、または引数が不正です。"},
        {"Choose", {i16(2), txt("a"), txt("b")}, "Text:b"},
        {"Choose", {i16(3), txt("a"), txt("b")}, "Null"},
        {"Choose", {dbl(1.4), txt("a"), txt("b")}, "Text:a"},
        {"IsNull", {N}, "Boolean:True"},
        {"IsNumeric", {txt("1e3")}, "Boolean:True"},
        {"IsNumeric", {txt("")}, "Boolean:False"},
        {"IsNumeric", {N}, "Boolean:False"},
        {"IsNumeric", {D2003_01_05}, "Boolean:False"},
        {"IsDate", {txt("2003/02/28")}, "Boolean:True"},
        {"IsDate", {txt("2003/02/29")}, "Boolean:False"},
        {"IsEmpty", {N}, "Boolean:False"},
    });
}

// Field functions such as Year, Month and Day accept date text as well as dates. Text that is not
// a date raises the type-mismatch error, and Null passes through as Null. Weekday counts from
// Sunday by default, so this Sunday is 1, and 7 when the week starts on Monday.
TEST(SqlFunctions, DateFunctions) {
    // Pins the clock to 37626.5, noon of the D2003_01_05 day, for as long as clock lives. This is
    // why the Now row expects 12:00:00.
    qrnl::testing::ScopedFixedClock clock(37626.5);
    // DateAdd by months or years clamps to the last valid day: January 31 plus one month gives
    // February 28, and February 29, 2004 plus one year gives February 28, 2005. A negative serial
    // keeps a positive time fraction, so -1.25 is 1899/12/29 at 6:00. Adding 90 minutes gives
    // 7:30, and it lies 64800 seconds before serial 0. DateDiff counts boundaries crossed rather
    // than elapsed time, so 23:00 to 01:00 the next day counts 1 day. "w" counts whole weeks,
    // giving 0 for Saturday to Sunday. DateSerial carries month 14 into the next year and day 0
    // back to the previous month's last day.
    expectCalls({
        {"Now", {}, "Date:2003/01/05 12:00:00"},
        {"Date", {}, "Date:2003/01/05"},
        {"Time", {}, "Date:12:00:00"},
        {"Year", {D2003_01_05}, "Integer:2003"},
        {"Month", {txt("2003/12/31")}, "Integer:12"},
        {"Day", {D2003_01_05}, "Integer:5"},
        {"Hour", {D2003_01_05}, "Integer:9"},
        {"Minute", {D2003_01_05}, "Integer:5"},
        {"Second", {D2003_01_05}, "Integer:3"},
        {"Year", {N}, "Null"},
        {"Year", {txt("x")}, "型が一致しません。"},
        {"Weekday", {D2003_01_05}, "Integer:1"},
        {"Weekday", {D2003_01_05, i16(2)}, "Integer:7"},
        {"WeekdayName", {i16(1)}, "Text:日曜日"},
        {"WeekdayName", {i16(1), Value::boolean(true)}, "Text:日"},
        {"WeekdayName", {i16(1), Value::boolean(false), i16(2)}, "Text:月曜日"},
        {"WeekdayName", {i16(8)}, "プロシージャの呼び出し、または引数が不正です。"},
        {"MonthName", {i16(1)}, "Text:1月"},
        {"MonthName", {i16(13)}, "プロシージャの呼び出し、または引数が不正です。"},
        {"DateAdd", {txt("m"), i16(1), txt("2003/01/31")}, "Date:2003/02/28"},
        {"DateAdd", {txt("yyyy"), i16(1), txt("2004/02/29")}, "Date:2005/02/28"},
        {"DateAdd", {txt("d"), i16(-1), txt("1900/01/01")}, "Date:1899/12/31"},
        {"DateAdd", {txt("h"), i16(-30), D2003_01_05}, "Date:2003/01/04 3:05:03"},
        {"DateAdd", {txt("n"), i16(90), Value::dateTime(-1.25)}, "Date:1899/12/29 7:30:00"},
        {"DateAdd", {txt("ww"), i16(1), D2003_01_05}, "Date:2003/01/12 9:05:03"},
        {"DateAdd", {txt("x"), i16(1), D2003_01_05}, "プロシージャの呼び出し、または引数が不正です。"},
        {"DateAdd", {txt("yyyy"), i16(9000), D2003_01_05}, "プロシージャの呼び出し、または引数が不正です。"},
        {"DateAdd", {txt("d"), i16(1), N}, "Null"},
        {"DateDiff", {txt("yyyy"), txt("2002/12/31"), txt("2003/01/01")}, "Long:1"},
        {"DateDiff", {txt("m"), txt("2003/01/31"), txt("2003/02/01")}, "Long:1"},
        {"DateDiff", {txt("d"), txt("2003/01/01 23:00"), txt("2003/01/02 01:00")}, "Long:1"},
        {"DateDiff", {txt("d"), txt("2003/01/05"), txt("2003/01/01")}, "Long:-4"},
        {"DateDiff", {txt("h"), txt("2003/01/01 10:59"), txt("2003/01/01 11:00")}, "Long:1"},
        {"DateDiff", {txt("s"), Value::dateTime(-1.25), Value::dateTime(0)}, "Long:64800"},
        {"DateDiff", {txt("ww"), txt("2003/01/04"), txt("2003/01/05")}, "Long:1"},  // Sat -> Sun
        {"DateDiff", {txt("w"), txt("2003/01/04"), txt("2003/01/05")}, "Long:0"},
        {"DateDiff", {txt("q"), txt("2003/03/31"), txt("2003/04/01")}, "Long:1"},
        {"DatePart", {txt("q"), D2003_01_05}, "Integer:1"},
        {"DatePart", {txt("y"), txt("2003/02/01")}, "Integer:32"},
        {"DatePart", {txt("ww"), txt("2003/01/05")}, "Integer:2"},
        {"DatePart", {txt("ww"), txt("2003/12/31"), i16(2), i16(2)}, "Integer:1"},  // ISO-like week 1 of 2004
        {"DateSerial", {i16(2003), i16(14), i16(0)}, "Date:2004/01/31"},
        {"DateSerial", {i16(10000), i16(1), i16(1)}, "プロシージャの呼び出し、または引数が不正です。"},
        {"DateSerial", {N, i16(1), i16(1)}, "Null の使い方が不正です。"},
        {"TimeSerial", {i16(9), i16(65), i16(3)}, "Date:10:05:03"},
        {"DateValue", {txt("2003/01/05 9:05")}, "Date:2003/01/05"},
        {"TimeValue", {D2003_01_05}, "Date:9:05:03"},
        {"DateValue", {txt("x")}, "型が一致しません。"},
    });
}
