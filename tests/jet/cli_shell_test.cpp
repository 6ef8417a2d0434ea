// `qrnl shell` fed from a pipe, as scripts use it: the dot commands and output modes, an error in
// the middle of a script, and definitions followed by queries on a file both oracles then read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "qrnl_process.h"
#include "support/oracles.h"
#include "testdata_helpers.h"

namespace {

namespace fs = std::filesystem;

// Japanese messages whatever the machine's locale.
constexpr const char* kJapanese = "LC_ALL=C LANG=C";

const char* kSetup =
    "CREATE TABLE t (id LONG, name TEXT(20), amount CURRENCY, born DATETIME);\n"
    "INSERT INTO t VALUES (1, 'あいう', 12.5, #2020-01-02#);\n"
    "INSERT INTO t\n"
    "  VALUES (2, NULL, 3, NULL); INSERT INTO t VALUES (3, 'a,\"b\";', 0, #1999-12-31 23:59:00#);\n";

class ShellCli : public ::testing::Test {
protected:
    void SetUp() override {
        QRNL_REQUIRE_TESTDATA("mdb/jet4/empty2000.mdb");
        if (!fs::exists(qrnl_process::binary())) GTEST_SKIP() << "qrnl is not built";
        path_ = qrnl::testdata::copyToTemp("mdb/jet4/empty2000.mdb");
        auto setup = shell(kSetup);
        ASSERT_EQ(setup.status, 0) << setup.err;
        ASSERT_EQ(setup.out, "");
    }
    qrnl_process::SplitRun shell(const std::string& script, const std::string& environment = kJapanese) {
        return qrnl_process::runWithInput("shell " + qrnl_process::quoted(path_), script, environment);
    }
    std::string path_;
};

struct ShellCase {
    const char* script;
    const char* out;
};

TEST_F(ShellCli, DotCommandsAndModes) {
    const ShellCase cases[] = {
        // sqlite3's defaults: list, no header.
        {"SELECT id, name FROM t ORDER BY id;",
         "1|あいう\n2|\n3|a,\"b\";\n"},
        {".headers on\n.nullvalue NULL\nSELECT * FROM t WHERE id < 3 ORDER BY id;",
         "id|name|amount|born\n1|あいう|12.5|2020-01-02 00:00:00\n2|NULL|3|NULL\n"},
        {".mode csv\n.headers on\nSELECT id, name FROM t ORDER BY id;",
         "id,name\r\n1,\"あいう\"\r\n2,\r\n3,\"a,\"\"b\"\";\"\r\n"},
        {".mode tsv\nSELECT id, born FROM t WHERE born IS NOT NULL ORDER BY id;",
         "1\t2020-01-02 00:00:00\n3\t1999-12-31 23:59:00\n"},
        {".mode json\nSELECT id, name, amount FROM t WHERE id <= 2 ORDER BY id;",
         "[\n{\"id\":1,\"name\":\"あいう\",\"amount\":12.5},\n{\"id\":2,\"name\":null,\"amount\":3}\n]\n"},
        {".mode line\nSELECT id, name FROM t WHERE id <= 2 ORDER BY id;",
         "  id = 1\nname = あいう\n\n  id = 2\nname = \n"},
        // Wide characters take two columns.
        {".mode column\n.nullvalue -\nSELECT id, name FROM t ORDER BY id;",
         "id  name\n--  ------\n1   あいう\n2   -\n3   a,\"b\";\n"},
        {".mode insert u\nSELECT id, name FROM t WHERE id = 1;",
         "INSERT INTO [u] ([id], [name]) VALUES (1, 'あいう');\n"},
        {".tables", "t\n"},
        {".schema T",
         "CREATE TABLE [t] (\n    [id] LONG,\n    [name] TEXT(20),\n    [amount] CURRENCY,\n    [born] DATETIME\n);\n\n"},
        // The last statement may go without ";"; comments between statements are skipped.
        {"-- a comment\nSELECT Count(*)\n  FROM t", "3\n"},
        {".mode list\nSELECT 1 AS a;\n  .quit\nSELECT 2;", "1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto run = shell(c.script);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
    auto help = shell(".help");
    EXPECT_NE(help.out.find(".schema [NAME]"), std::string::npos) << help.out;
}

TEST_F(ShellCli, OutputAndReadFiles) {
    const fs::path dir = fs::path(path_).parent_path();
    const std::string rows = (dir / "rows.csv").string(), script = (dir / "more.sql").string();
    std::ofstream(script) << ".mode csv\nSELECT name FROM t WHERE id = 1;\n";
    auto run = shell(".output " + qrnl_process::quoted(rows) + "\nSELECT id FROM t WHERE id = 3;\n.output stdout\n.read " +
                     qrnl_process::quoted(script) + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\"あいう\"\r\n");
    std::ifstream in(rows);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), "3\n");
}

TEST_F(ShellCli, AnErrorIsOneLineAndTheScriptGoesOn) {
    auto run = shell("SELECT id FROM t WHERE id = 1;\n"
                     "SELECT nothing FROM nowhere;\n"
                     "INSERT INTO t VALUES (4, 'x', 1, NULL);\n"
                     "INSERT INTO t (id, bogus) VALUES (5, 1);\n"
                     ".mode sideways\n"
                     "SELECT Count(*) FROM t;\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "1\n4\n");  // the failed INSERT left nothing behind
    std::istringstream lines(run.err);
    std::vector<std::string> errors;
    for (std::string line; std::getline(lines, line);) errors.push_back(line);
    ASSERT_EQ(errors.size(), 3u) << run.err;
    EXPECT_EQ(errors[0].rfind("qrnl: 2 行目: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("'nowhere'"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1].rfind("qrnl: 4 行目: ", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2], "qrnl: 5 行目: 知らない形です: sideways (list csv tsv line column json insert)");
}

TEST_F(ShellCli, DefinitionsThenQueriesLeaveASoundFile) {
    auto run = shell("CREATE TABLE [受注 明細] (no COUNTER PRIMARY KEY, item TEXT(30) NOT NULL, qty SHORT);\n"
                     "CREATE INDEX byItem ON [受注 明細] (item);\n"
                     "INSERT INTO [受注 明細] (item, qty) SELECT name, id FROM t WHERE name IS NOT NULL;\n"
                     "UPDATE [受注 明細] SET qty = qty * 10;\n"
                     "SELECT item, qty FROM [受注 明細] ORDER BY item;\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "a,\"b\";|30\nあいう|10\n");
    EXPECT_ORACLES_ACCEPT(path_);
    auto rows = qrnl::oracles::mdbtoolsRead(path_, "受注 明細");
    if (!rows.skipped) {
        EXPECT_NE(rows.report.find("\"あいう\",10"), std::string::npos) << rows.report;
    }
}

TEST_F(ShellCli, ReadOnlyStillAnswersQueriesAndRefusesChanges) {
    const std::string before = qrnl::oracles::shell("md5sum " + qrnl_process::quoted(path_)).out;
    auto run = qrnl_process::runWithInput("shell " + qrnl_process::quoted(path_) + " --read-only",
                                          "SELECT Count(*) FROM t;\nDELETE FROM t;\nSELECT Count(*) FROM t;\n", kJapanese);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "3\n3\n");
    EXPECT_EQ(run.err.rfind("qrnl: 2 行目: ", 0), 0u) << run.err;
    EXPECT_EQ(qrnl::oracles::shell("md5sum " + qrnl_process::quoted(path_)).out, before);
}

}  // namespace
