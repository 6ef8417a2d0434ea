// Reading delimited text back: records and fields as the export writes them (quotes, doubled
// quotes, line breaks inside quotes, every line end), the failures with the line they start on,
// Shift-JIS decoded before it is split, and each field as the value its column is given.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/csv_format.h"
#include "cli/csv_reader.h"
#include "cli/import_value.h"
#include "cli/record_format.h"

namespace {

using jet::csv::CsvField;
using jet::csv::CsvReadError;
using jet::csv::CsvReader;
using jet::csv::CsvReaderOptions;
using jet::csv::TextEncoding;

struct ReadOutcome {
    std::vector<std::string> records;  // each record's fields joined by "|", quoted fields in <>
    std::vector<long> lines;
    std::string error;  // "KIND@line", empty when none
};

ReadOutcome readAll(const std::string& bytes, CsvReaderOptions options = {}) {
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    std::rewind(f);
    ReadOutcome out;
    CsvReader reader(fileno(f), options);
    std::vector<CsvField> fields;
    while (reader.next(fields)) {
        std::string joined;
        for (size_t i = 0; i < fields.size(); ++i)
            joined += (i ? "|" : "") + (fields[i].quoted ? "<" + fields[i].text + ">" : fields[i].text);
        out.records.push_back(joined);
        out.lines.push_back(reader.line());
    }
    if (const CsvReadError* e = reader.error()) {
        static const char* kNames[] = {"Io", "BadText", "UnclosedQuote", "TextAfterQuote"};
        out.error = std::string(kNames[int(e->kind)]) + "@" + std::to_string(e->line);
    }
    std::fclose(f);
    return out;
}

struct ReaderCase {
    const char* name;
    std::string input;
    std::vector<std::string> records;
    std::vector<long> lines;
    const char* error = "";
    char delimiter = ',';
    bool quotes = true;
};

class CsvReading : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(CsvReading, RecordsAndLines) {
    const ReaderCase& c = GetParam();
    ReadOutcome out = readAll(c.input, {c.delimiter, c.quotes, TextEncoding::Utf8});
    EXPECT_EQ(out.records, c.records);
    EXPECT_EQ(out.lines, c.lines);
    EXPECT_EQ(out.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvReading,
    ::testing::Values(
        ReaderCase{"Crlf", "a,\"b\"\r\n1,2\r\n", {"a|<b>", "1|2"}, {1, 2}},
        ReaderCase{"LfCrAndNoLastEnd", "a\nb\rc", {"a", "b", "c"}, {1, 2, 3}},
        ReaderCase{"EmptyFieldsAndTrailingDelimiter", ",\"\",\r\nx,", {"|<>|", "x|"}, {1, 2}},
        ReaderCase{"DoubledQuotesAndDelimiterInside", "\"say \"\"hi\"\", you\",2\n", {"<say \"hi\", you>|2"}, {1}},
        ReaderCase{"LineBreaksInsideQuotesCountLines", "\"a\r\nb\nc\",1\nnext\n", {"<a\r\nb\nc>|1", "next"}, {1, 4}},
        ReaderCase{"BlankLineIsOneEmptyField", "a\n\nb\n", {"a", "", "b"}, {1, 2, 3}},
        ReaderCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBFid,name\n", {"id|name"}, {1}},
        ReaderCase{"QuoteInsideUnquotedFieldIsText", "ab\"c,d\n", {"ab\"c|d"}, {1}},
        ReaderCase{"Tab", "a\t\"b\tc\"\n", {"a|<b\tc>"}, {1}, "", '\t'},
        ReaderCase{"QuotesOffAreText", "\"a\",b\n", {"\"a\"|b"}, {1}, "", ',', false},
        ReaderCase{"UnclosedQuote", "ok\n\"never\nclosed,\n", {"ok"}, {1}, "UnclosedQuote@2"},
        ReaderCase{"TextAfterQuote", "1\n\"a\"b,c\n", {"1"}, {1}, "TextAfterQuote@2"},
        ReaderCase{"NotUtf8", "1\n\x82\xA0,2\n", {"1"}, {1}, "BadText@2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReading, Cp932IsDecodedBeforeSplitting) {
    // ソ is 0x83 0x5C and 怖 is 0x95 0x7C: their second bytes are "\" and "|", the delimiter here.
    const std::string sjis = "\x83\x5C\x95\x7C|\"\x82\xA0\"\r\n";
    ReadOutcome out = readAll(sjis, {'|', true, TextEncoding::Cp932});
    EXPECT_EQ(out.records, std::vector<std::string>{"ソ怖|<あ>"});
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(readAll("ok\r\n\x82\r\n", {',', true, TextEncoding::Cp932}).error, "BadText@2");
}

TEST(CsvReading, RecordsLongerThanOneReadAndCharactersAcrossReads) {
    // A read ends every 1 MiB: a Shift-JIS character and a quoted field straddle that border.
    std::string field(1 << 20, 'x');
    field[(1 << 20) - 1] = '\x82';
    const std::string input = "\"" + field + "\xA0\"\r\n2\r\n";
    ReadOutcome out = readAll(input, {',', true, TextEncoding::Cp932});
    ASSERT_EQ(out.records.size(), 2u) << out.error;
    EXPECT_EQ(out.records[0].size(), (1u << 20) - 1 + 3 + 2);  // x…x, あ, the <> marks
    EXPECT_EQ(out.records[0].substr(out.records[0].size() - 4), "あ>");
    EXPECT_EQ(out.records[1], "2");
}

TEST(CsvValues, DatesHexAndBase64ReadBackWhatIsWritten) {
    for (double days : {0.0, 45291.5, -1.25, -657434.0, 2958465.999988426, 36526.000011574}) {
        for (const char* pattern : {"", "%d/%m/%Y %T", "%F_%H%M%S"}) {
            std::string text;
            if (*pattern) jet::csv::appendFormattedDateTime(text, days, pattern);
            else jet::csv::appendDateTime(text, days);
            auto back = jet::csv::parseDateTime(text, pattern);
            ASSERT_TRUE(back) << text << " " << pattern;
            std::string again;
            if (*pattern) jet::csv::appendFormattedDateTime(again, *back, pattern);
            else jet::csv::appendDateTime(again, *back);
            EXPECT_EQ(again, text);
        }
    }
    EXPECT_EQ(jet::csv::parseDateTime("10:30:00", "%T"), 0.4375);
    EXPECT_EQ(jet::csv::parseDateTime("01/02/30", "%m/%d/%y"), 10960.0);  // 1930-01-02
    for (const char* bad : {"2023-02-29 00:00:00", "2023-13-01 00:00:00", "0099-01-01 00:00:00", "2023-01-01",
                            "2023-01-01 24:00:00", "2023-01-01 00:00:00x"})
        EXPECT_FALSE(jet::csv::parseDateTime(bad)) << bad;

    const jet::Bytes bytes{0x00, 0xFF, 0x10, 0xAB, 0x7F};
    for (size_t n = 0; n <= bytes.size(); ++n) {
        jet::Bytes part(bytes.begin(), bytes.begin() + long(n));
        std::string hex, base64;
        jet::csv::appendHex(hex, part);
        jet::csv::appendBase64(base64, part);
        EXPECT_EQ(jet::csv::parseHex(hex), part);
        EXPECT_EQ(jet::csv::parseBase64(base64), part) << base64;
    }
    EXPECT_EQ(jet::csv::parseHex("0aFf"), (jet::Bytes{0x0A, 0xFF}));
    for (const char* bad : {"0", "0G", "0x00"}) EXPECT_FALSE(jet::csv::parseHex(bad)) << bad;
    for (const char* bad : {"AB", "A=B=", "AB=C", "A*==", "===="}) EXPECT_FALSE(jet::csv::parseBase64(bad)) << bad;
}

struct ValueCase {
    const char* name;
    CsvField field;
    jet::ValueKind kind;
    std::string options;  // "null=…", "base64", "omit", "date=…"
    std::optional<jet::Value> expected;
    jet::csv::FieldProblem problem = jet::csv::FieldProblem::None;
};

class CsvFieldValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CsvFieldValues, AsTheColumnGetsIt) {
    const ValueCase& c = GetParam();
    jet::csv::ExportOptions options;
    if (c.options.rfind("null=", 0) == 0) options.nullText = c.options.substr(5);
    if (c.options == "base64") options.binary = jet::csv::BinaryStyle::Base64;
    if (c.options == "omit") options.binary = jet::csv::BinaryStyle::Omit;
    if (c.options.rfind("date=", 0) == 0) options.dateFormat = c.options.substr(5);
    jet::csv::FieldValue v = jet::csv::importFieldValue(c.field, c.kind, options);
    EXPECT_EQ(v.problem, c.problem);
    ASSERT_EQ(v.value.has_value(), c.expected.has_value());
    if (c.expected) {
        EXPECT_EQ(v.value->kind(), c.expected->kind());
        EXPECT_TRUE(*v.value == *c.expected);
    }
}

using jet::Value;
using jet::ValueKind;
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvFieldValues,
    ::testing::Values(
        ValueCase{"EmptyUnquotedIsNull", {"", false}, ValueKind::Text, "", Value()},
        ValueCase{"EmptyQuotedIsText", {"", true}, ValueKind::Text, "", Value::text("")},
        ValueCase{"NullText", {"\\N", false}, ValueKind::Long, "null=\\N", Value()},
        ValueCase{"NullTextQuotedIsText", {"\\N", true}, ValueKind::Text, "null=\\N", Value::text("\\N")},
        ValueCase{"EmptyWithNullTextIsText", {"", false}, ValueKind::Text, "null=NULL", Value::text("")},
        ValueCase{"NumbersGoToTheEngineAsText", {"1,234", false}, ValueKind::Long, "", Value::text("1,234")},
        ValueCase{"DoubleExact", {"0.1", false}, ValueKind::Double, "", Value::dbl(0.1)},
        ValueCase{"SingleExact", {"16777217", false}, ValueKind::Single, "", Value::single(16777216.0f)},
        ValueCase{"Date", {"2000-01-01 12:00:00", false}, ValueKind::DateTime, "", Value::dateTime(36526.5)},
        ValueCase{"DateOtherFormToTheEngine", {"2000/1/1", false}, ValueKind::DateTime, "", Value::text("2000/1/1")},
        ValueCase{"DatePattern", {"01.01.2000", false}, ValueKind::DateTime, "date=%d.%m.%Y", Value::dateTime(36526)},
        ValueCase{"DatePatternRefuses", {"2000/1/1", false}, ValueKind::DateTime, "date=%d.%m.%Y", std::nullopt,
                  jet::csv::FieldProblem::NotDate},
        ValueCase{"Hex", {"00ff", false}, ValueKind::Binary, "", Value::binary({0x00, 0xFF})},
        ValueCase{"NotHex", {"zz", false}, ValueKind::Binary, "", std::nullopt, jet::csv::FieldProblem::NotHex},
        ValueCase{"Base64", {"AP8=", false}, ValueKind::Binary, "base64", Value::binary({0x00, 0xFF})},
        ValueCase{"NotBase64", {"AP8", false}, ValueKind::Binary, "base64", std::nullopt,
                  jet::csv::FieldProblem::NotBase64},
        ValueCase{"OmittedBinaryLeftToDefault", {"00", false}, ValueKind::Binary, "omit", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
