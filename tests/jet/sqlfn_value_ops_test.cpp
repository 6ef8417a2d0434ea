/*
 * Tests the operator layer used to evaluate expressions: arithmetic, negation, comparison,
 * three-valued logic, sort order, grouping and LIKE. The binary operators share the BinaryOp
 * signature, so each table row holds a function pointer and two operands. outcome renders the
 * result with describe, or returns the caught error text. Comparison results are optional, with no
 * value for Null, and are folded into "<", "=", ">" or "Null". The sort and grouping tests hand
 * ValueOrderLess, ValueGroupHash and ValueGroupEqual to standard containers, so values that
 * ValueGroupEqual calls equal must also hash alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "jet/expr/like.h"
#include "jet/expr/value_ops.h"
#include "sqlfn_test_support.h"

using namespace jet::sql;
using jet::Value;
using namespace sqlfn_test;

namespace {

using BinaryOp = Value (*)(const Value&, const Value&);

// If op threw, returns its error description; otherwise returns the result's kind and text.
std::string outcome(BinaryOp op, const Value& a, const Value& b) {
    std::string got;
    std::string err = errorOf([&] { got = describe(op(a, b)); });
    return err.empty() ? got : err;
}

}  // namespace

// Results widen to a larger kind instead of overflowing: 32767+1 becomes Long 32768, Byte 200+100
// becomes Integer 300, and the largest Long plus 1 becomes a Double. Text that reads as a number
// joins arithmetic as a Double, two texts concatenate, and a Null operand gives Null. True counts
// as -1, so True+True is -2. Currency has no wider kind, so it overflows with an error.
TEST(SqlOperators, ArithmeticFollowsTheVariantRules) {
    struct Case {
        BinaryOp op;
        Value a, b;
        const char* expected;
    } cases[] = {
        {add, i16(1), i16(2), "Integer:3"},
        {add, i16(32767), i16(1), "Long:32768"},  // widens instead of overflowing
        {add, Value::byte(200), Value::byte(100), "Integer:300"},
        {add, i32(2147483647), i32(1), "Double:2147483648"},
        {add, i32(1), Value::single(0.5f), "Double:1.5"},
        {add, Value::single(1.5f), i16(1), "Single:2.5"},
        {add, cur(1.1), dbl(2.2), "Currency:3.3"},
        {add, txt("1"), i16(2), "Double:3"},
        {add, txt("ab"), txt("cd"), "Text:abcd"},
        {add, txt("ab"), Value(), "Null"},
        {add, txt("x"), i16(1), "型が一致しません。"},
        {add, Value::dateTime(37626), i16(1), "Date:2003/01/06"},
        {add, Value::boolean(true), Value::boolean(true), "Integer:-2"},
        {add, Value::currency(INT64_MAX), cur(1), "オーバーフローしました。"},
        {add, Value::decimal({1, 1, false}), Value::decimal({2, 1, false}), "Decimal:0.3"},
        {add, Value::decimal({static_cast<unsigned __int128>(1) << 95, 0, false}), Value::decimal({1, 28, false}),
         "Decimal:39614081257132200000000000000"},
        {subtract, Value::dateTime(37627), Value::dateTime(37626.5), "Double:0.5"},
        {subtract, Value::dateTime(37627), i16(1), "Date:2003/01/05"},
        {subtract, i16(-32768), i16(1), "Long:-32769"},
        {multiply, i16(300), i16(300), "Long:90000"},
        {multiply, cur(1.5), cur(1.5), "Currency:2.25"},
        {multiply, dbl(1e308), dbl(10), "オーバーフローしました。"},
        {divide, i16(1), i16(4), "Double:0.25"},
        {divide, i16(1), i16(0), "0 で除算しました。"},
        {divide, i16(0), i16(0), "オーバーフローしました。"},
        {divide, Value(), i16(0), "Null"},
        {intDivide, i16(7), i16(2), "Integer:3"},
        {intDivide, dbl(7.5), i16(2), "Long:4"},  // 7.5 rounds to 8 first
        {intDivide, i16(-7), i16(2), "Integer:-3"},
        {intDivide, i16(-32768), i16(-1), "Long:32768"},
        {intDivide, i16(1), dbl(0.4), "0 で除算しました。"},
        {modulo, i16(-7), i16(3), "Integer:-1"},
        {modulo, dbl(5.5), i16(4), "Long:2"},
        {modulo, i32(7), Value(), "Null"},
        {power, i16(2), i16(10), "Double:1024"},
        {power, i16(-8), dbl(1.0 / 3), "プロシージャの呼び出し、または引数が不正です。"},
        {concat, txt("a"), Value(), "Text:a"},
        {concat, Value(), Value(), "Null"},
        {concat, i16(1), Value::dateTime(37626), "Text:12003/01/05"},
    };
    // On failure both operands are printed, so the failing row can be found.
    for (const Case& c : cases) EXPECT_EQ(outcome(c.op, c.a, c.b), c.expected) << describe(c.a) << " , " << describe(c.b);
}

// Negating the smallest Integer or a Byte changes the kind, because the result does not fit the
// original kind. True is -1, so its negation is Integer 1, and numeric text is read as a Double.
TEST(SqlOperators, NegationWidensAtTheEdges) {
    EXPECT_EQ(describe(negate(i16(-32768))), "Long:32768");
    EXPECT_EQ(describe(negate(Value::byte(5))), "Integer:-5");
    EXPECT_EQ(describe(negate(Value::boolean(true))), "Integer:1");
    EXPECT_EQ(describe(negate(txt("2"))), "Double:-2");
    EXPECT_TRUE(negate(Value()).isNull());
}

// Numbers compare by value across kinds, and a Date compares with a Long by serial. Text compares
// after folding case, width and hiragana/katakana, so all forms of one word are equal, while
// voiced and unvoiced kana still differ. Text against a number or a date raises an error rather
// than converting, and any Null operand gives no result.
TEST(SqlOperators, ComparisonsFollowJet) {
    struct Case {
        Value a, b;
        const char* expected;  // "<", "=", ">", "Null" or an error
    } cases[] = {
        {i16(1), dbl(1.0), "="},
        {Value::boolean(true), i16(-1), "="},
        {cur(1.5), dbl(1.5), "="},
        {Value::decimal({15, 1, false}), cur(1.5), "="},
        {Value::dateTime(37626), i32(37626), "="},
        {txt("abc"), txt("ABC"), "="},
        {txt("みかん"), txt("ミカン"), "="},
        {txt("ﾐｶﾝ"), txt("みかん"), "="},
        {txt("ＡＢＣ"), txt("abc"), "="},
        {txt("ガ"), txt("ｶﾞ"), "="},
        {txt("アé"), txt("あÉ"), "="},  // a text that needs full normalisation folds the same way
        {txt("ｱ　Ａ"), txt("あ a"), "="},
        {txt("が"), txt("か"), ">"},
        {txt("a"), txt("b"), "<"},
        {txt("ab"), txt("a"), ">"},
        {txt(""), txt(""), "="},
        {txt("5"), i16(5), "抽出条件でデータ型が一致しません。"},
        {Value::dateTime(1), txt("1899/12/31"), "抽出条件でデータ型が一致しません。"},
        {Value(), i16(1), "Null"},
        {txt("a"), Value(), "Null"},
    };
    for (const Case& c : cases) {
        std::string got;
        std::string err = errorOf([&] {
            auto r = compare(c.a, c.b);
            // An empty optional means Null. Otherwise only the sign of the integer matters.
            got = !r ? "Null" : (*r < 0 ? "<" : (*r == 0 ? "=" : ">"));
        });
        EXPECT_EQ(err.empty() ? got : err, c.expected) << describe(c.a) << " , " << describe(c.b);
    }
    // compareValues turns the comparison into a Boolean value. Null on either side, even on both,
    // gives Null rather than True.
    EXPECT_EQ(describe(compareValues(CompareOp::LessEqual, i16(1), i16(2))), "Boolean:True");
    EXPECT_TRUE(compareValues(CompareOp::Equal, Value(), Value()).isNull());
}

// And, Or, Xor, Eqv and Imp follow three-valued logic. A Null operand gives Null unless the other
// operand alone decides the answer: False And Null is False, True Or Null is True, and False Imp
// anything is True.
TEST(SqlOperators, LogicIsThreeValued) {
    const Value T = Value::boolean(true), F = Value::boolean(false), N;
    struct Case {
        BinaryOp op;
        Value a, b;
        const char* expected;
    } cases[] = {
        {logicalAnd, T, N, "Null"},   {logicalAnd, F, N, "Boolean:False"}, {logicalAnd, N, F, "Boolean:False"},
        {logicalOr, T, N, "Boolean:True"}, {logicalOr, F, N, "Null"},      {logicalOr, N, N, "Null"},
        {logicalXor, T, F, "Boolean:True"}, {logicalXor, T, N, "Null"},    {logicalEqv, F, F, "Boolean:True"},
        {logicalImp, F, N, "Boolean:True"}, {logicalImp, N, T, "Boolean:True"}, {logicalImp, T, N, "Null"},
        {logicalAnd, i16(12), i16(10), "Integer:8"},  // bit by bit on numbers
        {logicalOr, i16(12), i16(3), "Integer:15"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(c.op, c.a, c.b), c.expected) << describe(c.a) << " , " << describe(c.b);
    EXPECT_EQ(describe(logicalNot(T)), "Boolean:False");
    // Not on Integer 0 flips every bit, giving -1. isTruthy treats any nonzero number as true and
    // treats Null and False as false.
    EXPECT_EQ(describe(logicalNot(i16(0))), "Integer:-1");
    EXPECT_TRUE(logicalNot(N).isNull());
    EXPECT_TRUE(isTruthy(i16(5)));
    EXPECT_FALSE(isTruthy(N));
    EXPECT_FALSE(isTruthy(F));
}

// ValueOrderLess puts Nulls first, then numbers by value regardless of kind (True as -1, then 1.5,
// then 2), then text. The expected list places A before a even though compare calls them equal.
// std::sort is not stable, so it can only guarantee that order if ValueOrderLess itself separates
// the two.
TEST(SqlOperators, SortOrderIsTotalWithNullsFirst) {
    std::vector<Value> values = {txt("b"), Value(), i16(2), txt("A"), dbl(1.5), txt("a"), Value::boolean(true), Value()};
    std::sort(values.begin(), values.end(), ValueOrderLess());
    std::vector<std::string> got;
    for (const Value& v : values) got.push_back(describe(v));
    EXPECT_EQ(got, (std::vector<std::string>{"Null", "Null", "Boolean:True", "Double:1.5", "Integer:2", "Text:A", "Text:a",
                                             "Text:b"}));
}

// Values that compare equal fall into one group: 1 as Integer, Double and Currency; three
// spellings of abc; the two kana forms; and both Nulls, which share a group even though they never
// compare equal. A numeric text and a number stay apart, matching compare's refusal to mix them.
TEST(SqlOperators, GroupingTreatsEqualValuesAsOne) {
    std::unordered_set<Value, ValueGroupHash, ValueGroupEqual> groups = {
        i16(1), dbl(1.0), cur(1), txt("Abc"), txt("aBC"), txt("ＡＢＣ"), Value(), Value(), txt("ミカン"), txt("みかん")};
    EXPECT_EQ(groups.size(), 4u);  // 1, abc, Null, みかん
    EXPECT_FALSE(sameGroup(txt("1"), i16(1)));
}

// % matches any run of characters and _ matches exactly one, while *, ? and # are plain characters
// here. Brackets hold a set or a range, negated by ! or ^, and [%] matches a literal percent sign.
// Matching folds case, width and kana the same way compare does. An unclosed bracket or a reversed
// range is rejected when the pattern is built, not when it is matched.
TEST(SqlLike, PatternsUseAnsi92Wildcards) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"abc", "a%", true},       {"abc", "%c", true},        {"abc", "a_c", true},      {"abc", "a_", false},
        {"ABC", "abc", true},      {"a*c", "a*c", true},       {"abc", "a*c", false},     {"a?c", "a?c", true},
        {"a1c", "a#c", false},     {"bell", "b[ae]ll", true},  {"bill", "b[ae]ll", false}, {"bill", "b[!ae]ll", true},
        {"bill", "b[^ae]ll", true}, {"f", "[a-z]", true},      {"F", "[a-z]", true},      {"2", "[a-z]", false},
        {"東京都", "東京%", true},  {"東京都", "__都", true},   {"ミカン", "みか%", true}, {"ＡＢＣ", "abc", true},
        {"", "%", true},           {"", "_", false},           {"a%b", "a[%]b", true},    {"axb", "a[%]b", false},
        {"aaa", "%a%a%a%", true},  {"aab", "%a%a%a%", false},  {"x", "[]x", true},
        // '%text%': ASCII texts take a quicker road that must end where the general one does.
        {"xxABy", "%ab%", true},   {"xxa-b", "%ab%", false},   {"ab", "%ab%", true},      {"a", "%ab%", false},
        {"ｘＡＢ", "%ab%", true},   {"梨AB", "%ab%", true},     {"abc", "%ＢＣ%", true},   {"aab", "%ab%", true},
    };
    for (const Case& c : cases) EXPECT_EQ(LikePattern(c.pattern).matches(c.text), c.matches) << c.text << " LIKE " << c.pattern;
    EXPECT_EQ(errorOf([] { LikePattern("a[bc"); }), "パターン文字列が不正です。");
    EXPECT_EQ(errorOf([] { LikePattern("[z-a]"); }), "パターン文字列が不正です。");
    // like returns false, not Null, for a Null text, and a number is matched through its text
    // form.
    EXPECT_FALSE(like(Value(), txt("%")));
    EXPECT_EQ(like(i16(123), txt("1%")), true);
}
