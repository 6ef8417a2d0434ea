// The forms `qrnl export` writes rows in, on one small row that holds every kind of awkward
// value: NULL, an empty text, a text with the delimiter, a quote and a line break, a date, binary
// data, a yes/no and a number that JSON and SQL cannot hold.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "cli/record_format.h"

namespace {

using namespace jet::csv;

const std::vector<std::string> kColumns = {"id", "name", "note", "empty", "when", "data", "ok", "ratio"};

std::vector<jet::Value> awkwardRow() {
    return {jet::Value::longInt(7),
            jet::Value::text("a,b \"q\"\nz"),
            jet::Value::null(),
            jet::Value::text(""),
            jet::Value::dateTime(35000.5),  // 1995-10-28 12:00:00
            jet::Value::binary({0x00, 0xFF, 0x10}),
            jet::Value::boolean(true),
            jet::Value::dbl(std::nan(""))};
}

struct FormatCase {
    const char* name;
    std::function<void(ExportOptions&)> options;
    OutputFormat format;
    const char* expected;
};

class RecordFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RecordFormats, OneRow) {
    ExportOptions options = ExportOptions::forFormat(GetParam().format);
    if (GetParam().options) GetParam().options(options);
    RecordFormatter formatter(options, "My \"T\"", kColumns);
    std::string out;
    formatter.start(out);
    formatter.record(out, awkwardRow());
    formatter.end(out);
    EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFormats,
    ::testing::Values(
        FormatCase{"CsvDefault", nullptr, OutputFormat::Csv,
                   "id,name,note,empty,when,data,ok,ratio\r\n"
                   "7,\"a,b \"\"q\"\"\nz\",,\"\",1995-10-28 12:00:00,00FF10,1,NaN\r\n"},
        FormatCase{"CsvNoHeaderNullTextBase64",
                   [](ExportOptions& o) {
                       o.header = false;
                       o.nullText = "\\N";
                       o.binary = BinaryStyle::Base64;
                       o.lineEnd = "\n";
                   },
                   OutputFormat::Csv, "7,\"a,b \"\"q\"\"\nz\",\\N,\"\",1995-10-28 12:00:00,AP8Q,1,NaN\n"},
        FormatCase{"CsvQuoteAllSemicolonDate",
                   [](ExportOptions& o) {
                       o.quote = QuoteStyle::All;
                       o.delimiter = ';';
                       o.dateFormat = "%d/%m/%y %H.%M";
                       o.binary = BinaryStyle::Omit;
                       o.header = false;
                   },
                   OutputFormat::Csv, "\"7\";\"a,b \"\"q\"\"\nz\";;\"\";\"28/10/95 12.00\";;\"1\";\"NaN\"\r\n"},
        FormatCase{"CsvQuoteNone", [](ExportOptions& o) { o.quote = QuoteStyle::None; o.header = false; },
                   OutputFormat::Csv, "7,a,b \"q\"\nz,,,1995-10-28 12:00:00,00FF10,1,NaN\r\n"},
        FormatCase{"TsvMinimal", nullptr, OutputFormat::Tsv,
                   "id\tname\tnote\tempty\twhen\tdata\tok\tratio\n"
                   "7\t\"a,b \"\"q\"\"\nz\"\t\t\"\"\t1995-10-28 12:00:00\t00FF10\t1\tNaN\n"},
        FormatCase{"Json", nullptr, OutputFormat::Json,
                   "[\n{\"id\":7,\"name\":\"a,b \\\"q\\\"\\nz\",\"note\":null,\"empty\":\"\",\"when\":\"1995-10-28 "
                   "12:00:00\",\"data\":\"00FF10\",\"ok\":true,\"ratio\":null}\n]\n"},
        FormatCase{"JsonlBase64IsoDate",
                   [](ExportOptions& o) {
                       o.binary = BinaryStyle::Base64;
                       o.dateFormat = "%FT%T";
                   },
                   OutputFormat::Jsonl,
                   "{\"id\":7,\"name\":\"a,b \\\"q\\\"\\nz\",\"note\":null,\"empty\":\"\",\"when\":\"1995-10-28T12:00:00\","
                   "\"data\":\"AP8Q\",\"ok\":true,\"ratio\":null}\n"},
        FormatCase{"InsertSqlite", nullptr, OutputFormat::Insert,
                   "BEGIN;\nINSERT INTO \"My \"\"T\"\"\" (\"id\", \"name\", \"note\", \"empty\", \"when\", \"data\", "
                   "\"ok\", \"ratio\") VALUES (7, 'a,b \"q\"\nz', NULL, '', '1995-10-28 12:00:00', X'00FF10', 1, "
                   "NULL);\nCOMMIT;\n"},
        FormatCase{"InsertPostgres", [](ExportOptions& o) { o.dialect = Dialect::Postgres; }, OutputFormat::Insert,
                   "BEGIN;\nINSERT INTO \"My \"\"T\"\"\" (\"id\", \"name\", \"note\", \"empty\", \"when\", \"data\", "
                   "\"ok\", \"ratio\") VALUES (7, 'a,b \"q\"\nz', NULL, '', '1995-10-28 12:00:00', '\\x00FF10'::bytea, "
                   "TRUE, NULL);\nCOMMIT;\n"},
        FormatCase{"InsertMysql", [](ExportOptions& o) { o.dialect = Dialect::Mysql; }, OutputFormat::Insert,
                   "BEGIN;\nINSERT INTO `My \"T\"` (`id`, `name`, `note`, `empty`, `when`, `data`, `ok`, `ratio`) "
                   "VALUES (7, 'a,b \"q\"\nz', NULL, '', '1995-10-28 12:00:00', X'00FF10', 1, NULL);\nCOMMIT;\n"},
        FormatCase{"InsertAccess", [](ExportOptions& o) { o.dialect = Dialect::Access; }, OutputFormat::Insert,
                   "INSERT INTO [My \"T\"] ([id], [name], [note], [empty], [when], [data], [ok], [ratio]) VALUES (7, "
                   "'a,b \"q\"\nz', NULL, '', #1995-10-28 12:00:00#, 0x00FF10, TRUE, NULL);\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordFormats, InsertBatchesRowsAndClosesTheLastStatement) {
    ExportOptions options = ExportOptions::forFormat(OutputFormat::Insert);
    options.rowsPerInsert = 2;
    options.transaction = false;
    RecordFormatter formatter(options, "t", {"n"});
    std::string out;
    formatter.start(out);
    for (int i = 1; i <= 3; ++i) formatter.record(out, {jet::Value::longInt(i)});
    formatter.end(out);
    EXPECT_EQ(out, "INSERT INTO \"t\" (\"n\") VALUES (1),\n(2);\nINSERT INTO \"t\" (\"n\") VALUES (3);\n");
}

TEST(RecordFormats, EmptyJsonIsAnEmptyArray) {
    RecordFormatter formatter(ExportOptions::forFormat(OutputFormat::Json), "t", {"n"});
    std::string out;
    formatter.start(out);
    formatter.end(out);
    EXPECT_EQ(out, "[]\n");
}

struct LiteralCase {
    Dialect dialect;
    const char* text;
    const char* literal;
};

class TextLiterals : public ::testing::TestWithParam<LiteralCase> {};

// Backslashes are plain in standard SQL and escapes in MySQL; a carriage return never stands as
// itself in a script, as the shells that read scripts drop it at a line's end.
TEST_P(TextLiterals, SurviveTheirShell) {
    std::string out;
    appendLiteral(out, GetParam().dialect, jet::Value::text(GetParam().text));
    EXPECT_EQ(out, GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLiterals,
    ::testing::Values(LiteralCase{Dialect::Sqlite, R"(C:\d 'x')", R"('C:\d ''x''')"},
                      LiteralCase{Dialect::Postgres, R"(C:\d 'x')", R"('C:\d ''x''')"},
                      LiteralCase{Dialect::Mysql, R"(C:\d 'x')", R"('C:\\d ''x''')"},
                      LiteralCase{Dialect::Sqlite, "a\r\nb", "'a' || char(13) || '\nb'"},
                      LiteralCase{Dialect::Postgres, "a\\\r\nb", "E'a\\\\\\r\nb'"},
                      LiteralCase{Dialect::Mysql, "a\r\nb", "'a\\r\nb'"}));

}  // namespace
