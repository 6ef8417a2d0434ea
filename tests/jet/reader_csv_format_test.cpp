// The CSV spelling of every kind of value, as `qrnl export` and `qrnl sql` print it.
#include <gtest/gtest.h>

#include <string>

#include "cli/csv_format.h"

namespace {

struct FieldCase {
    const char* label;
    jet::Value value;
    const char* expected;
};

jet::DecimalValue decimal(unsigned long long magnitude, uint8_t scale, bool negative) {
    jet::DecimalValue d;
    d.magnitude = magnitude;
    d.scale = scale;
    d.negative = negative;
    return d;
}

jet::GuidValue guid() {
    jet::GuidValue g;
    for (int i = 0; i < 16; ++i) g.bytes[size_t(i)] = uint8_t(i + 1);
    return g;
}

class CsvField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvField, Spelling) {
    std::string out;
    jet::csv::appendField(out, GetParam().value);
    EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CsvField,
    ::testing::Values(
        FieldCase{"null", jet::Value(), ""},
        FieldCase{"emptyText", jet::Value::text(""), "\"\""},
        FieldCase{"quotes", jet::Value::text("say \"hi\", then\r\ngo"), "\"say \"\"hi\"\", then\r\ngo\""},
        FieldCase{"japanese", jet::Value::text("東京都"), "\"東京都\""},
        FieldCase{"yes", jet::Value::boolean(true), "1"},
        FieldCase{"no", jet::Value::boolean(false), "0"},
        FieldCase{"byte", jet::Value::byte(255), "255"},
        FieldCase{"integer", jet::Value::integer(-32768), "-32768"},
        FieldCase{"long", jet::Value::longInt(2147483647), "2147483647"},
        FieldCase{"currencyWhole", jet::Value::currency(50000), "5"},
        FieldCase{"currencyTrimmed", jet::Value::currency(411822000), "41182.2"},
        FieldCase{"currencyFourPlaces", jet::Value::currency(-12345), "-1.2345"},
        FieldCase{"currencySmallNegative", jet::Value::currency(-1), "-0.0001"},
        FieldCase{"currencyMin", jet::Value::currency(INT64_MIN), "-922337203685477.5808"},
        FieldCase{"singleShortest", jet::Value::single(0.1f), "0.1"},
        FieldCase{"doubleShortest", jet::Value::dbl(343.6280001), "343.6280001"},
        FieldCase{"doubleNoExponent", jet::Value::dbl(1e20), "100000000000000000000"},
        FieldCase{"doubleTiny", jet::Value::dbl(1.5e-7), "0.00000015"},
        FieldCase{"negativeZero", jet::Value::dbl(-0.0), "0"},
        FieldCase{"date", jet::Value::dateTime(35436.0 + 72708.0 / 86400.0), "1997-01-06 20:11:48"},
        FieldCase{"dateEpoch", jet::Value::dateTime(0), "1899-12-30 00:00:00"},
        FieldCase{"dateBeforeEpoch", jet::Value::dateTime(-1.25), "1899-12-29 06:00:00"},
        FieldCase{"dateRoundsToNextDay", jet::Value::dateTime(1.9999999999), "1900-01-01 00:00:00"},
        FieldCase{"dateOutOfRangeKeepsNumber", jet::Value::dateTime(1e12), "1000000000000"},
        FieldCase{"binary", jet::Value::binary({0x00, 0xAB, 0x7F}), "00AB7F"},
        FieldCase{"guid", jet::Value::guid(guid()), "{04030201-0605-0807-090A-0B0C0D0E0F10}"},
        FieldCase{"decimal", jet::Value::decimal(decimal(123450, 3, true)), "-123.45"},
        FieldCase{"decimalWhole", jet::Value::decimal(decimal(1200, 2, false)), "12"},
        FieldCase{"decimalFraction", jet::Value::decimal(decimal(5, 4, false)), "0.0005"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(CsvRecord, FieldsSeparatedAndLineEnded) {
    std::string out;
    jet::csv::appendHeader(out, {"ID", "Name, full"});
    jet::csv::appendRecord(out, {jet::Value::longInt(1), jet::Value(), jet::Value::text("a")});
    EXPECT_EQ(out, "ID,\"Name, full\"\r\n1,,\"a\"\r\n");
}

}  // namespace
