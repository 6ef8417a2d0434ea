// The options of `qrnl export` and `qrnl schema` as the command line takes them, on small real
// tables: each export form, --all into a folder, and each schema dialect with --drop and
// --no-relations (PostgreSQL and MySQL checked as text here; the SQLite and PostgreSQL round
// trips load them for real).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "qrnl_process.h"
#include "testdata_helpers.h"

namespace {

namespace fs = std::filesystem;
using qrnl_process::quoted;

const char* kSmall = "mdb/jet4/testV2000.mdb";

bool ready() {
    return fs::exists(qrnl_process::binary()) && qrnl::testdata::exists(kSmall) &&
           qrnl::testdata::exists("mdb/jet4/northwind.mdb");
}

struct ExportCase {
    const char* name;
    const char* options;
    const char* expected;
};

class ExportOptions : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportOptions, Table1) {
    if (!ready()) GTEST_SKIP() << "qrnl or the test data is missing";
    auto r = qrnl_process::runSplit("export " + quoted(qrnl::testdata::path(kSmall)) + " Table1 " + GetParam().options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportOptions,
    ::testing::Values(
        ExportCase{"Tsv", "--format tsv --date-format %F",
                   "A\tB\tC\tD\tE\tF\tG\tH\tI\nabcdefg\thijklmnop\t2\t222\t333333333\t444.555\t1974-09-21\t3.5\t1\n"
                   "a\tb\t0\t0\t0\t0\t1981-12-12\t0\t0\n"},
        ExportCase{"PipeMinimalLf", "--quote minimal --line-end lf --no-header --delimiter '|'",
                   "abcdefg|hijklmnop|2|222|333333333|444.555|1974-09-21 00:00:00|3.5|1\n"
                   "a|b|0|0|0|0|1981-12-12 00:00:00|0|0\n"},
        ExportCase{"TabByName", "--delimiter tab --quote none --no-header --date-format %d.%m.%Y",
                   "abcdefg\thijklmnop\t2\t222\t333333333\t444.555\t21.09.1974\t3.5\t1\r\n"
                   "a\tb\t0\t0\t0\t0\t12.12.1981\t0\t0\r\n"},
        ExportCase{"Jsonl", "--format jsonl",
                   "{\"A\":\"abcdefg\",\"B\":\"hijklmnop\",\"C\":2,\"D\":222,\"E\":333333333,\"F\":444.555,"
                   "\"G\":\"1974-09-21 00:00:00\",\"H\":3.5,\"I\":true}\n"
                   "{\"A\":\"a\",\"B\":\"b\",\"C\":0,\"D\":0,\"E\":0,\"F\":0,\"G\":\"1981-12-12 00:00:00\",\"H\":0,"
                   "\"I\":false}\n"},
        ExportCase{"InsertPostgres", "--format insert --dialect postgres",
                   "BEGIN;\nINSERT INTO \"Table1\" (\"A\", \"B\", \"C\", \"D\", \"E\", \"F\", \"G\", \"H\", \"I\") VALUES "
                   "('abcdefg', 'hijklmnop', 2, 222, 333333333, 444.555, '1974-09-21 00:00:00', 3.5, TRUE);\n"
                   "INSERT INTO \"Table1\" (\"A\", \"B\", \"C\", \"D\", \"E\", \"F\", \"G\", \"H\", \"I\") VALUES "
                   "('a', 'b', 0, 0, 0, 0, '1981-12-12 00:00:00', 0, FALSE);\nCOMMIT;\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportAll, OneFilePerTableInTheChosenForm) {
    if (!ready()) GTEST_SKIP() << "qrnl or the test data is missing";
    char pattern[] = "/tmp/qrnl-all-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const fs::path dir = fs::path(pattern) / "new folder";
    auto r = qrnl_process::runSplit("export " + quoted(qrnl::testdata::path(kSmall)) + " --all " + quoted(dir.string()) +
                                    " --format json");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* table : {"Table1", "Table2", "Table3", "Table4"})
        EXPECT_TRUE(fs::exists(dir / (std::string(table) + ".json"))) << table;
    auto one = qrnl_process::runSplit("export " + quoted(qrnl::testdata::path(kSmall)) + " Table3 --format json");
    std::ifstream written(dir / "Table3.json");
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_EQ(text.str(), one.out);
    EXPECT_EQ(one.out, "[]\n");
    fs::remove_all(pattern);
}

struct SchemaCase {
    const char* options;
    std::vector<const char*> present;
    std::vector<const char*> absent;
};

class SchemaDialects : public ::testing::TestWithParam<SchemaCase> {};

TEST_P(SchemaDialects, Northwind) {
    if (!ready()) GTEST_SKIP() << "qrnl or the test data is missing";
    auto r = qrnl_process::runSplit("schema " + quoted(qrnl::testdata::path("mdb/jet4/northwind.mdb")) + " " +
                                    GetParam().options);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* text : GetParam().present) EXPECT_NE(r.out.find(text), std::string::npos) << text;
    for (const char* text : GetParam().absent) EXPECT_EQ(r.out.find(text), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SchemaDialects,
    ::testing::Values(
        SchemaCase{"--dialect sqlite",
                   {"CREATE TABLE \"Categories\" (\n    \"CategoryID\" INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                    "    \"CategoryName\" VARCHAR(15) NOT NULL,\n    \"Description\" TEXT,\n    \"Picture\" BLOB\n);",
                    "\"UnitPrice\" NUMERIC(19,4) DEFAULT 0 NOT NULL",
                    "    FOREIGN KEY (\"CustomerID\") REFERENCES \"Customers\" (\"CustomerID\") ON UPDATE CASCADE",
                    "CREATE UNIQUE INDEX \"Categories_CategoryName\" ON \"Categories\" (\"CategoryName\");",
                    "CREATE VIEW \"Ten Most Expensive Products\" AS\nSELECT \"Products\".\"ProductName\" AS "
                    "\"TenMostExpensiveProducts\", \"Products\".\"UnitPrice\"\nFROM \"Products\"\n"
                    "ORDER BY \"Products\".\"UnitPrice\" DESC\nLIMIT 10;",
                    "-- view Invoices left out: CCur() does not translate"},
                   {"DROP TABLE", "ALTER TABLE", "[", "DISTINCTROW"}},
        SchemaCase{"--dialect sqlite --no-relations --drop",
                   {"DROP TABLE IF EXISTS \"Orders\";", "DROP VIEW IF EXISTS \"Orders Qry\";"},
                   {"FOREIGN KEY"}},
        SchemaCase{"--dialect postgres --drop",
                   {"DROP TABLE IF EXISTS \"Orders\" CASCADE;",
                    "\"CategoryID\" INTEGER GENERATED BY DEFAULT AS IDENTITY,",
                    "\"OrderDate\" TIMESTAMP,", "\"Discontinued\" BOOLEAN DEFAULT FALSE,",
                    "    PRIMARY KEY (\"OrderID\", \"ProductID\")",
                    "ALTER TABLE \"Orders\" ADD CONSTRAINT \"CustomersOrders\" FOREIGN KEY (\"CustomerID\") REFERENCES "
                    "\"Customers\" (\"CustomerID\") ON UPDATE CASCADE;",
                    "WHERE (((\"Products\".\"Discontinued\")=FALSE))"},
                   {"AUTOINCREMENT", "[", "FOREIGN_KEY_CHECKS"}},
        SchemaCase{"--dialect mysql --no-relations",
                   {"SET NAMES utf8mb4;", "`CategoryID` INT AUTO_INCREMENT,", "`Picture` LONGBLOB",
                    "`Discontinued` BOOLEAN DEFAULT 0,", ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;",
                    "CREATE UNIQUE INDEX `CategoryName` ON `Categories` (`CategoryName`);",
                    "SET FOREIGN_KEY_CHECKS = 1;"},
                   {"ADD CONSTRAINT", "\"Orders\""}},
        SchemaCase{"--dialect access --no-relations",
                   {"CREATE TABLE [Categories] (", "CREATE VIEW [Invoices] AS"}, {"ADD CONSTRAINT"}}));

}  // namespace
