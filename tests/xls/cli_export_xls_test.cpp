// `qrnl export FILE TABLE --format xls OUT.xls` on real databases, read back by xlrd and
// LibreOffice: the English and Japanese Northwind, the borderless and headless variants, an
// empty table, and the 200,000-row table that stops at the sheet's last row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "util/temp_dir.h"
#include "xls/readers.h"

using xls::testing::linesStartingWith;
using xls::testing::xlrdDump;

namespace {
namespace fs = std::filesystem;

fs::path testData(const std::string& relative) {
    const char* env = std::getenv("QRNL_TESTDATA");
    const fs::path root = env && *env ? fs::path(env) : fs::path(QRNL_SOURCE_DIR) / ".." / "shared" / "testdata";
    return root / relative;
}

struct CliRun {
    int status = -1;
    std::string out;  // standard output and error together
};

CliRun runQrnl(const std::string& arguments) {
    const std::string command = std::string(QRNL_BINARY_DIR) + "/src/qrnl " + arguments + " 2>&1";
    CliRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    run.status = WEXITSTATUS(::pclose(pipe));
    return run;
}

class CliExportXls : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(testData("mdb/jet4/northwind.mdb")))
            GTEST_SKIP() << "test databases not found under " << testData("") << " (set QRNL_TESTDATA)";
        ASSERT_TRUE(fs::exists(std::string(QRNL_BINARY_DIR) + "/src/qrnl")) << "build qrnl first";
    }
    std::string db(const std::string& relative) { return "'" + testData(relative).string() + "'"; }
    qrnl::testing::TempDir dir;
};

const std::string kCell = " | ＭＳ ゴシック,220 | ";
}  // namespace

TEST_F(CliExportXls, NorthwindOrdersAsTheDataExportLaysThemOut) {
    const std::string file = dir.file("orders.xls");
    const CliRun run = runQrnl("export " + db("mdb/jet4/northwind.mdb") + " Orders --format xls " + file);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "出力しました。\n");

    const std::string dump = xlrdDump(file, "1,2");
    EXPECT_EQ(linesStartingWith(dump, "sheets"), "sheets: Orders");
    EXPECT_EQ(linesStartingWith(dump, "Orders!size"), "Orders!size 831 x 14");
    EXPECT_EQ(linesStartingWith(dump, "Orders!A1 "),
              "Orders!A1 text \"OrderID\"" + kCell + "General | fill=44(99ccff) | border=thin | align=general");
    EXPECT_EQ(linesStartingWith(dump, "Orders!A2 "),
              "Orders!A2 number 10248.0" + kCell + "General | fill=- | border=thin | align=general");
    EXPECT_EQ(linesStartingWith(dump, "Orders!D2 "),
              "Orders!D2 date 35250.0" + kCell + "yyyy/m/d | fill=- | border=thin | align=general");
    EXPECT_EQ(linesStartingWith(dump, "Orders!H2 "),
              "Orders!H2 number 32.38" + kCell + "General | fill=- | border=thin | align=general");
    EXPECT_EQ(linesStartingWith(dump, "Orders!L2 "),
              "Orders!L2 blank" + kCell + "@ | fill=- | border=thin | align=general");
    EXPECT_EQ(linesStartingWith(dump, "Orders!M2 "),
              "Orders!M2 text \"51100\"" + kCell + "@ | fill=- | border=thin | align=general");

    const auto csv = xls::testing::libreOfficeCsv(file, dir.path());
    ASSERT_EQ(csv.count("Orders"), 1u);
    const std::string& text = csv.at("Orders");
    const std::size_t second = text.find('\n') + 1;
    EXPECT_EQ(text.substr(second, text.find('\n', second) + 1 - second),
              "10248,WILMK,5,1996/7/4,1996/8/1,1996/7/16,3,32.38,Vins et alcools Chevalier,59 rue de "
              "l'Abbaye,Reims,,51100,France\n");
}

// Without borders no cell has one and the headings keep their fill; without the heading row the
// first row of data is row 1.
TEST_F(CliExportXls, JapaneseTableWithoutBordersOrHeadings) {
    const std::string borderless = dir.file("customers.xls"), headless = dir.file("headless.xls");
    const std::string source = db("mdb/japanese/satoron_satorun_Northwind_ja.mdb");
    ASSERT_EQ(runQrnl("export " + source + " 得意先 --format xls " + borderless + " --no-border").status, 0);
    ASSERT_EQ(runQrnl("export " + source + " 得意先 --format xls " + headless + " --no-header").status, 0);

    const std::string dump = xlrdDump(borderless, "1,2");
    EXPECT_EQ(linesStartingWith(dump, "得意先!size"), "得意先!size 52 x 12");
    EXPECT_EQ(linesStartingWith(dump, "得意先!A1 "),
              "得意先!A1 text \"得意先コード\"" + kCell + "General | fill=44(99ccff) | border=- | align=general");
    EXPECT_EQ(linesStartingWith(dump, "得意先!C2 "),
              "得意先!C2 text \"喫茶たいむましん\"" + kCell + "@ | fill=- | border=- | align=general");
    EXPECT_EQ(linesStartingWith(xlrdDump(headless, "1"), "得意先!C1 "),
              "得意先!C1 text \"喫茶たいむましん\"" + kCell + "@ | fill=- | border=thin | align=general");
}

// The option is added to the CSV export's command, which still answers without it.
TEST_F(CliExportXls, WithoutTheOptionTheCsvExportAnswersAsBefore) {
    const CliRun run = runQrnl("export " + db("mdb/jet4/northwind.mdb") + " Shippers");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, run.out.find('\r')), "ShipperID,CompanyName,Phone");
}

TEST_F(CliExportXls, AnEmptyTableWritesNoFile) {
    const std::string file = dir.file("empty.xls");
    const CliRun run = runQrnl("export " + db("mdb/jet4/queryTestV2000.mdb") + " Table1 --format xls " + file);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "データはありません！\n");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(CliExportXls, TheLargeTableStopsAtTheLastRowAndKeepsWhatItWrote) {
    if (!fs::exists(testData("mdb/big/big_orders_200k.mdb"))) GTEST_SKIP() << "big_orders_200k.mdb not found";
    const std::string file = dir.file("big.xls");
    const CliRun run = runQrnl("export " + db("mdb/big/big_orders_200k.mdb") + " Orders --format xls " + file);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        "qrnl: Excelのシートの行数の上限(65,536行)に達しました。\n出力処理を中断しました。(途中までのデータは出力)\n");
    const std::string dump = xlrdDump(file, "65536");
    EXPECT_EQ(linesStartingWith(dump, "Orders!size"), "Orders!size 65536 x 9");
    EXPECT_EQ(linesStartingWith(dump, "Orders!A65536 "),
              "Orders!A65536 number 65535.0" + kCell + "General | fill=- | border=thin | align=general");
}
