// The value rules of row changes, on values alone: conversion to each column type with Jet's
// errors, Required / AllowZeroLength, rules read from column properties, default expressions.
#include <gtest/gtest.h>

#include "jet/expr/value_ops.h"
#include "jet/storage/text_codec.h"
#include "jet/write/row_rules.h"
#include "jet/write/row_rules_defaults.h"
#include "jet/write/row_rules_errors.h"
#include "jet/write/row_rules_validation.h"

namespace {

using jet::ColumnDef;
using jet::ColumnType;
using jet::RuleError;
using jet::Value;

ColumnDef column(ColumnType type, uint16_t length = 0, uint8_t flags = jet::column_flag::Nullable) {
    ColumnDef c;
    c.name = "F";
    c.type = type;
    c.length = length;
    c.flags = flags;
    return c;
}

std::string ruleText(RuleError r) { return jet::ruleError(r).description; }

struct ConversionCase {
    const char* label;
    ColumnDef column;
    Value input;
    Value expected;        // when the conversion succeeds
    const char* error;     // else the expected description ("" for success)
};

TEST(WriteEditorRules, ValuesConvertToTheirColumnsOrGiveJetsError) {
    // With this codec a Text column's length counts bytes: the two cases below show five of these
    // characters fitting in a length of ten while six are refused.
    jet::TextCodec jet4(jet::JetVersion::Jet4, 1252);
    // Precision 5 and scale 2 leave three digits before the point, so 123.456 rounds to 12346 at
    // scale 2, while 1000 would be 100000 at scale 2, six digits, and overflows.
    ColumnDef decimal = column(ColumnType::Numeric);
    decimal.precision = 5;
    decimal.scale = 2;
    // The expected descriptions live in named strings for the whole test, so the c_str() pointers
    // stored in the case table stay valid while the loop runs.
    std::string tooSmall = ruleText(RuleError::FieldTooSmall);
    std::string overflow = ruleText(RuleError::NumericOverflow);
    std::string mismatch = ruleText(RuleError::TypeMismatch);
    // Currency is held in ten-thousandths, so "12.34567" becomes 123457 with the fifth place
    // rounded away; 2.5 into an Integer gives 2 because halves round to the even neighbour.
    const ConversionCase cases[] = {
        {"text to long", column(ColumnType::Long), Value::text(" 42 "), Value::longInt(42), ""},
        {"double rounds half to even", column(ColumnType::Integer), Value::dbl(2.5), Value::integer(2), ""},
        {"byte over 255", column(ColumnType::Byte), Value::longInt(256), Value(), overflow.c_str()},
        {"negative byte", column(ColumnType::Byte), Value::longInt(-1), Value(), overflow.c_str()},
        {"integer over 32767", column(ColumnType::Integer), Value::longInt(32768), Value(), overflow.c_str()},
        {"words in a number column", column(ColumnType::Long), Value::text("abc"), Value(), mismatch.c_str()},
        {"currency keeps four places", column(ColumnType::Currency), Value::text("12.34567"), Value::currency(123457), ""},
        {"date from text", column(ColumnType::DateTime), Value::text("2003/01/05"), Value::dateTime(37626), ""},
        {"date from words", column(ColumnType::DateTime), Value::text("someday"), Value(), mismatch.c_str()},
        {"number to text", column(ColumnType::Text, 20), Value::dbl(1.5), Value::text("1.5"), ""},
        {"text that fits", column(ColumnType::Text, 10), Value::text("東京都品川区"), Value(), tooSmall.c_str()},
        {"five characters in ten bytes", column(ColumnType::Text, 10), Value::text("東京都品川"), Value::text("東京都品川"), ""},
        {"memo has no size limit", column(ColumnType::Memo), Value::text(std::string(70000, 'x')),
         Value::text(std::string(70000, 'x')), ""},
        {"binary too long", column(ColumnType::Binary, 2), Value::binary({1, 2, 3}), Value(), tooSmall.c_str()},
        {"null yes/no is No", column(ColumnType::Boolean), Value(), Value::boolean(false), ""},
        {"null stays null", column(ColumnType::Long), Value(), Value(), ""},
        {"yes/no from -1", column(ColumnType::Boolean), Value::longInt(-1), Value::boolean(true), ""},
        {"decimal rounded to its scale", decimal, Value::text("123.456"), Value::decimal({12346, 2, false}), ""},
        {"decimal beyond its precision", decimal, Value::longInt(1000), Value(), overflow.c_str()},
        {"guid from text", column(ColumnType::Guid), Value::text("{00112233-4455-6677-8899-AABBCCDDEEFF}"),
         Value::guid({{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}}), ""},
        {"guid from a number", column(ColumnType::Guid), Value::longInt(1), Value(), mismatch.c_str()},
    };
    for (const auto& c : cases) {
        auto r = jet::toColumnValue(c.input, c.column, jet4);
        // The test is whether the first character of the error string is non-zero, so an empty
        // description selects the success branch and `expected` is compared instead.
        if (*c.error) {
            ASSERT_FALSE(r.isOk()) << c.label;
            EXPECT_EQ(r.error().description, c.error) << c.label;
        } else {
            // gtest streams the message only when the assertion fails, so r.error() is read only
            // on a failed result.
            ASSERT_TRUE(r.isOk()) << c.label << ": " << r.error().description;
            EXPECT_EQ(*r, c.expected) << c.label;
        }
    }
}

TEST(WriteEditorRules, Jet3TextIsMeasuredInCodePageBytesAndMustFitTheCodePage) {
    // Jet3 with code page 932 measures Text length in code page bytes: two of these characters fit
    // a length of four, three do not.
    jet::TextCodec jet3(jet::JetVersion::Jet3, 932);
    EXPECT_TRUE(jet::toColumnValue(Value::text("東京"), column(ColumnType::Text, 4), jet3).isOk());
    auto tooLong = jet::toColumnValue(Value::text("東京都"), column(ColumnType::Text, 4), jet3);
    ASSERT_FALSE(tooLong.isOk());
    EXPECT_EQ(tooLong.error().description, ruleText(RuleError::FieldTooSmall));
    // Hangul has no code in Shift-JIS: stored, it would come back as something else.
    auto foreign = jet::toColumnValue(Value::text("한국"), column(ColumnType::Memo), jet3);
    ASSERT_FALSE(foreign.isOk());
    EXPECT_NE(foreign.error().description.find("932"), std::string::npos);
}

// Each rule looks at one kind of emptiness only: Required refuses Null but accepts "", and
// AllowZeroLength false refuses "" but accepts Null; both errors name the field as table.column.
TEST(WriteEditorRules, RequiredAndZeroLengthNameTheField) {
    jet::ColumnRules required;
    required.required = true;
    jet::ColumnRules noEmpty;
    noEmpty.allowZeroLength = false;
    ColumnDef text = column(ColumnType::Text, 20);
    text.name = "CompanyName";

    auto s = jet::checkColumnValue(Value(), text, required, "Customers");
    ASSERT_FALSE(s.isOk());
    EXPECT_EQ(s.error().description, "フィールド 'Customers.CompanyName' には値が必要です。このフィールドに値を入力してください。");
    s = jet::checkColumnValue(Value::text(""), text, noEmpty, "Customers");
    ASSERT_FALSE(s.isOk());
    EXPECT_EQ(s.error().description, "フィールド 'Customers.CompanyName' には長さ 0 の文字列を入力できません。");
    EXPECT_TRUE(jet::checkColumnValue(Value::text(""), text, required, "Customers").isOk());
    EXPECT_TRUE(jet::checkColumnValue(Value(), text, noEmpty, "Customers").isOk());
}

// Column 0 has flags 0, so it is not Nullable and comes out required from its flags alone. Column
// 1 takes its rules from the property block, and column 2 is an AutoLong.
TEST(WriteEditorRules, RulesComeFromFlagsAndProperties) {
    jet::TableDef table;
    table.columns = {column(ColumnType::Long, 4, 0), column(ColumnType::Text, 20), column(ColumnType::Long, 4, jet::column_flag::AutoLong)};
    table.columns[0].name = "NotNull";
    table.columns[1].name = "Name";
    table.columns[2].name = "ID";
    jet::PropertyMap props;
    jet::PropertyBlock block;
    // The block is named "name" while the column is "Name", and it still applies to that column,
    // so blocks are matched to columns without regard to case.
    block.name = "name";
    block.properties = {{"Required", ColumnType::Boolean, false, Value::boolean(true)},
                        {"AllowZeroLength", ColumnType::Boolean, false, Value::boolean(false)},
                        {"DefaultValue", ColumnType::Text, false, Value::text("\"なし\"")}};
    props.blocks.push_back(block);

    auto rules = jet::columnRulesOf(table, &props);
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_TRUE(rules[0].required);
    EXPECT_TRUE(rules[1].required);
    EXPECT_FALSE(rules[1].allowZeroLength);
    // The default value is kept as its raw expression text, quotes included; evaluateDefaultValue
    // turns such text into a value.
    EXPECT_EQ(rules[1].defaultValue, "\"なし\"");
    EXPECT_FALSE(rules[2].required);  // an autonumber fills itself
    EXPECT_TRUE(rules[2].allowZeroLength);
}

// A leading "=" is optional. Double or single quotes delimit text, and Yes/No become booleans even
// with spaces around them.
TEST(WriteEditorRules, DefaultValueExpressions) {
    struct Case {
        const char* expression;
        Value expected;
    } cases[] = {
        {"0", Value::longInt(0)},
        {"=1+2", Value::longInt(3)},
        {"\"N/A\"", Value::text("N/A")},
        {"'東京'", Value::text("東京")},
        {"No", Value::boolean(false)},
        {" Yes ", Value::boolean(true)},
    };
    for (const auto& c : cases) {
        auto v = jet::evaluateDefaultValue(c.expression);
        ASSERT_TRUE(v.isOk()) << c.expression << ": " << v.error().description;
        EXPECT_TRUE(jet::sql::sameGroup(*v, c.expected) || *v == c.expected) << c.expression;
    }
    // Date() depends on the clock, so only the kind of the result is checked.
    auto now = jet::evaluateDefaultValue("=Date()");
    ASSERT_TRUE(now.isOk());
    EXPECT_EQ(now->kind(), jet::ValueKind::DateTime);
    // Unknown functions, whole statements, unfinished expressions and references to fields are all
    // refused, and each error quotes the expression it refused.
    for (const char* bad : {"NoSuchFunction(1)", "SELECT 1", "1 +", "[Other Field]"}) {
        auto v = jet::evaluateDefaultValue(bad);
        ASSERT_FALSE(v.isOk()) << bad;
        EXPECT_NE(v.error().description.find(bad), std::string::npos) << bad;
    }
}

// compile takes a column index for a field rule, or nullopt for a table rule whose fields are
// named in brackets. Its last argument is the validation text, where empty asks for the engine's
// own message.
TEST(WriteEditorRules, ValidationRulesOfColumnsAndTables) {
    jet::TableDef table;
    table.name = "T";
    table.columns = {column(ColumnType::Long), column(ColumnType::Double), column(ColumnType::DateTime)};
    table.columns[0].name = "Qty";
    table.columns[1].name = "Rate";
    table.columns[2].name = "Born";
    struct Case {
        std::optional<size_t> column;
        const char* rule;
        std::vector<Value> row;
        bool passes;
    } cases[] = {
        {0, ">0", {Value::longInt(1), Value(), Value()}, true},
        {0, ">0", {Value::longInt(0), Value(), Value()}, false},
        {0, ">0", {Value(), Value(), Value()}, true},  // Null passes unless the rule says otherwise
        {0, "Is Not Null", {Value(), Value(), Value()}, false},
        {1, "Between 0 And 1", {Value(), Value::dbl(0.5), Value()}, true},
        {1, "between 0 and 1", {Value(), Value::dbl(1.5), Value()}, false},
        {1, "In (0.5, 0.25)", {Value(), Value::dbl(0.25), Value()}, true},
        {2, "<Date()", {Value(), Value(), Value::dateTime(20000)}, true},
        {2, "<Date()", {Value(), Value(), Value::dateTime(2958000)}, false},
        {std::nullopt, "[Qty] * [Rate] <= 10", {Value::longInt(4), Value::dbl(2), Value()}, true},
        {std::nullopt, "[Qty]*[Rate]<=10", {Value::longInt(40), Value::dbl(2), Value()}, false},
    };
    // The cases show that keywords match in any case, spacing inside the expression does not
    // matter, and Null passes a comparison such as ">0" unless the rule tests for Null itself.
    for (const auto& c : cases) {
        auto rule = jet::ValidationRule::compile(table, c.column, c.rule, "");
        ASSERT_TRUE(rule.isOk()) << c.rule << ": " << rule.error().description;
        EXPECT_EQ(rule->check(c.row).isOk(), c.passes) << c.rule;
    }
    // With a validation text, a refused row reports exactly that text as its description.
    auto withText = jet::ValidationRule::compile(table, 0, ">0", "数量は 1 以上です。");
    ASSERT_TRUE(withText.isOk());
    auto refused = withText->check({Value::longInt(-5), Value(), Value()});
    ASSERT_FALSE(refused.isOk());
    EXPECT_EQ(refused.error().description, "数量は 1 以上です。");
    auto plain = jet::ValidationRule::compile(table, 0, ">0", "");
    // Without a text, the engine's message names the field as 'T.Qty'.
    EXPECT_NE(plain->check({Value::longInt(0), Value(), Value()}).error().description.find("'T.Qty'"), std::string::npos);
    // Rules this engine cannot evaluate exactly are refused by name, never skipped.
    for (const char* bad : {"Like \"A*\"", "[Nope] > 1", ">", "NoSuchFunction([Qty])"})
        EXPECT_FALSE(jet::ValidationRule::compile(table, 0, bad, "").isOk()) << bad;
}

}  // namespace
