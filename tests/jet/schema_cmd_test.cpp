// qrnl schema, run as a user runs it: the script it prints for real files and its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "index_fixture.h"

namespace {

struct CommandRun {
    int status = -1;
    std::string output;
};

std::filesystem::path qrnlBinary() { return std::filesystem::path(QRNL_BINARY_DIR) / "src" / "qrnl"; }

// `streams` picks what is captured: "2>/dev/null" for the script, "2>&1 >/dev/null" for messages.
CommandRun runSchema(const std::string& arguments, const char* streams = "2>/dev/null") {
    CommandRun run;
    std::string command = "'" + qrnlBinary().string() + "' schema " + arguments + " " + streams;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string quoted(const std::string& relative) { return "'" + index_test::mdbPath(relative).string() + "'"; }

#define SKIP_WITHOUT_QRNL()                                                                         \
    do {                                                                                            \
        SKIP_WITHOUT_TESTDATA();                                                                    \
        if (!std::filesystem::exists(qrnlBinary())) GTEST_SKIP() << "qrnl not built at " << qrnlBinary(); \
    } while (0)

TEST(SchemaCommand, NorthwindScript) {
    SKIP_WITHOUT_QRNL();
    CommandRun run = runSchema(quoted("jet4/northwind.mdb"));
    ASSERT_EQ(run.status, 0) << run.output;
    const char* expected[] = {
        "CREATE TABLE [Order Details] (\n    [OrderID] LONG,\n    [ProductID] LONG NOT NULL,\n"
        "    [UnitPrice] CURRENCY DEFAULT 0 NOT NULL,\n    [Quantity] SHORT DEFAULT 1 NOT NULL,\n"
        "    [Discount] REAL DEFAULT 0 NOT NULL\n);\n",
        "    [CategoryID] COUNTER,\n    [CategoryName] TEXT(15) NOT NULL,\n    [Description] MEMO,\n"
        "    [Picture] LONGBINARY\n);\n",
        "CREATE INDEX [PrimaryKey] ON [Order Details] ([OrderID], [ProductID]) WITH PRIMARY;\n",
        "CREATE UNIQUE INDEX [CategoryName] ON [Categories] ([CategoryName]);\n",
        "CREATE INDEX [Region] ON [Customers] ([Region]);\n",
        "ALTER TABLE [Orders] ADD CONSTRAINT [CustomersOrders] FOREIGN KEY ([CustomerID]) REFERENCES [Customers] "
        "([CustomerID]) ON UPDATE CASCADE;\n",
        "CREATE VIEW [Order Subtotals] AS\nSELECT [Order Details].OrderID, Sum(CCur([UnitPrice]*[Quantity]*(1-"
        "[Discount])/100)*100) AS Subtotal\nFROM [Order Details]\nGROUP BY [Order Details].OrderID;\n",
        "CREATE PROCEDURE [Employee Sales by Country] AS\nPARAMETERS [Beginning Date] DateTime, [Ending Date] "
        "DateTime;\nSELECT DISTINCTROW ",
    };
    for (const char* piece : expected) EXPECT_NE(run.output.find(piece), std::string::npos) << piece;
    EXPECT_EQ(run.output.find("\r"), std::string::npos);
    EXPECT_EQ(run.output.find("MSys"), std::string::npos) << "system objects only with --system";
    EXPECT_EQ(run.output.find("~sq_"), std::string::npos);

    CommandRun withSystem = runSchema(quoted("jet4/northwind.mdb") + " --system");
    EXPECT_NE(withSystem.output.find("CREATE TABLE [MSysObjects]"), std::string::npos);
    EXPECT_NE(withSystem.output.find("CREATE PROCEDURE [~sq_cCategories~sq_cProduct List] AS\n"), std::string::npos);
}

TEST(SchemaCommand, IndexOptions) {
    SKIP_WITHOUT_QRNL();
    CommandRun run = runSchema(quoted("jet4/testIndexPropertiesV2000.mdb"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("CREATE INDEX [DataIndex] ON [TableIgnoreNulls2] ([data1], [data2]) WITH IGNORE NULL;\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("CREATE UNIQUE INDEX [DataIndex] ON [TableUnique2_temp] ([data1], [data2]);\n"),
              std::string::npos);
}

TEST(SchemaCommand, QueriesJetSqlCannotCreateAreCommentedOut) {
    SKIP_WITHOUT_QRNL();
    CommandRun run = runSchema(quoted("jet4/queryTestV2000.mdb"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("-- data-definition query [DataDefinitionQuery]\n"
                              "-- CREATE TABLE Table5 (col1 CHAR, col2 CHAR);\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("-- pass-through query [PassthroughQuery] (ODBC;)\n-- ALTER TABLE Table4 DROP COLUMN col5;\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("CREATE PROCEDURE [CrosstabQuery] AS\nTRANSFORM "), std::string::npos);
    EXPECT_NE(run.output.find("CREATE VIEW [SelectQuery] AS\nSELECT DISTINCT "), std::string::npos);
}

TEST(SchemaCommand, FailuresAreReportedWithoutAScript) {
    SKIP_WITHOUT_QRNL();
    struct Case { std::string arguments; int status; };
    const Case cases[] = {
        {quoted("jet4/password2000.mdb"), 1},
        {quoted("jet4/password2000.mdb") + " --password wrong", 1},
        {"'/nonexistent/none.mdb'", 1},
        {"", 2},
    };
    for (const auto& c : cases) {
        CommandRun script = runSchema(c.arguments);
        EXPECT_EQ(script.status, c.status) << c.arguments;
        EXPECT_EQ(script.output, "") << c.arguments;
        CommandRun messages = runSchema(c.arguments, "2>&1 >/dev/null");
        EXPECT_FALSE(messages.output.empty()) << c.arguments;
    }
    CommandRun opened = runSchema(quoted("jet4/password2000.mdb") + " --password password");
    EXPECT_EQ(opened.status, 0);
    EXPECT_NE(opened.output.find("CREATE TABLE [Table1]"), std::string::npos);
}

}  // namespace
