// `qrnl import`: every table of real files exported and imported into an empty copy of itself
// exports the same again; a refused line is named with its number and reason and leaves the file
// byte for byte as it was; --batch keeps what it committed and says so; --create, standard input
// and a password-protected file; the options as the command line takes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "qrnl_process.h"
#include "support/oracles.h"
#include "testdata_helpers.h"

namespace {

namespace fs = std::filesystem;

// Quoted for the shell (named apart from std::quoted, which a std::string argument would find).
std::string q(const std::string& word) { return qrnl_process::quoted(word); }

const char* kNorthwind = "mdb/jet4/northwind.mdb";

bool haveQrnl() { return fs::exists(qrnl_process::binary()); }

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string qrnlCommand(const std::string& args) { return qrnl_process::binary() + " " + args; }

// The file passes our own check and both outside readers.
void expectSound(const std::string& db) {
    auto check = qrnl_process::runSplit("check " + q(db));
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_ORACLES_ACCEPT(db);
}

// Makes an empty table `copy` with the columns and indexes of `table`, from the design qrnl
// schema writes in Jet SQL (relationships left out: the copy refers to nothing).
void createEmptyCopy(const std::string& db, const std::string& design, const std::string& table,
                     const std::string& copy) {
    const std::string created = "CREATE TABLE [" + table + "] (", indexed = " ON [" + table + "] (";
    size_t start = 0;
    while (start < design.size()) {
        size_t end = design.find(";\n", start);
        if (end == std::string::npos) end = design.size();
        std::string statement = design.substr(start, end - start);
        start = end + 2;
        statement.erase(0, statement.find_first_not_of("\n"));
        if (statement.rfind(created, 0) == 0) statement.replace(0, created.size(), "CREATE TABLE [" + copy + "] (");
        else if (statement.rfind("CREATE ", 0) == 0 && statement.find(indexed) != std::string::npos)
            statement.replace(statement.find(indexed), indexed.size(), " ON [" + copy + "] (");
        else continue;
        auto made = qrnl_process::runSplit("sql " + q(db) + " " + q(statement));
        ASSERT_EQ(made.status, 0) << statement << "\n" << made.err;
    }
}

struct RoundTripCase {
    const char* file;
    const char* options;
};

class ImportRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ImportRoundTrip, EveryTableExportsTheSameFromItsImportedCopy) {
    const RoundTripCase& c = GetParam();
    QRNL_REQUIRE_TESTDATA(c.file);
    if (!haveQrnl()) GTEST_SKIP() << "qrnl is not built";
    const std::string db = qrnl::testdata::copyToTemp(c.file);
    const std::string csv = (fs::path(db).parent_path() / "rows.csv").string();
    const std::string design = qrnl_process::runSplit("schema " + q(db) + " --dialect access --no-relations").out;
    std::istringstream tables(qrnl_process::runSplit("tables " + q(db)).out);
    int count = 0;
    for (std::string table; std::getline(tables, table); ++count) {
        SCOPED_TRACE(table);
        const std::string copy = table + "~";
        createEmptyCopy(db, design, table, copy);
        auto exported = qrnl_process::runSplit("export " + q(db) + " " + q(table) + " " + c.options);
        ASSERT_EQ(exported.status, 0) << exported.err;
        writeFile(csv, exported.out);
        auto imported = qrnl_process::runSplit("import " + q(db) + " " + q(copy) + " " + q(csv) + " " +
                                               c.options);
        ASSERT_EQ(imported.status, 0) << imported.err;
        auto again = qrnl_process::runSplit("export " + q(db) + " " + q(copy) + " " + c.options);
        EXPECT_TRUE(again.out == exported.out) << "the copy exports differently";
    }
    EXPECT_GT(count, 0);
    expectSound(db);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportRoundTrip,
    ::testing::Values(RoundTripCase{"mdb/jet4/northwind.mdb", ""},
                      RoundTripCase{"mdb/japanese/satoron_satorun_Northwind_ja.mdb", ""},
                      RoundTripCase{"mdb/jet3/testV1997.mdb", ""},
                      RoundTripCase{"mdb/jet4/northwind.mdb",
                                    "--format tsv --binary base64 --null NULL --date-format %d.%m.%Y_%T --line-end lf"},
                      RoundTripCase{"mdb/japanese/satoron_satorun_Northwind_ja.mdb",
                                    "--quote all --delimiter ';' --no-header"},
                      RoundTripCase{"mdb/jet3/testV1997.mdb", "--quote minimal --binary base64 --null '\\N'"}),
    [](const auto& info) {
        std::string name = std::to_string(info.index) + "_";
        for (char ch : fs::path(info.param.file).stem().string()) name += std::isalnum((unsigned char)ch) ? ch : '_';
        return name;
    });

TEST(ImportRoundTrip, ShiftJisFileWithADelimiterThatIsASecondByte) {
    const char* file = "mdb/japanese/satoron_satorun_Northwind_ja.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    if (!haveQrnl() || !qrnl::oracles::haveCommand("iconv")) GTEST_SKIP() << "qrnl or iconv is missing";
    const std::string db = qrnl::testdata::copyToTemp(file);
    const std::string dir = fs::path(db).parent_path().string();
    const std::string design = qrnl_process::runSplit("schema " + q(db) + " --dialect access --no-relations").out;
    createEmptyCopy(db, design, "得意先", "得意先~");
    auto exported = qrnl_process::runSplit("export " + q(db) + " 得意先 --delimiter '|'");
    writeFile(dir + "/utf8.csv", exported.out);
    ASSERT_EQ(qrnl::oracles::shell("iconv -f UTF-8 -t CP932 " + q(dir + "/utf8.csv") + " > " +
                                   q(dir + "/sjis.csv")).status, 0);
    // The file is worth the test only when a character's second byte is the delimiter.
    const std::string sjis = fileBytes(dir + "/sjis.csv");
    bool straddles = false;
    for (size_t i = 0; i + 1 < sjis.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(sjis[i]);
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            straddles = straddles || sjis[i + 1] == '|';
            ++i;
        }
    }
    ASSERT_TRUE(straddles);

    auto imported = qrnl_process::runSplit("import " + q(db) + " 得意先~ " + q(dir + "/sjis.csv") +
                                           " --encoding cp932 --delimiter '|'");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "51 件のレコードを取り込みました。\n");
    EXPECT_TRUE(qrnl_process::runSplit("export " + q(db) + " 得意先~ --delimiter '|'").out == exported.out);
    expectSound(db);
}

struct RefusalCase {
    const char* name;
    const char* table;
    std::string data;
    const char* options;
    const char* environment;
    std::string expected;  // standard error; @D stands for the data file's path
};

class ImportRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ImportRefusal, NamesTheLineAndLeavesTheFileAsItWas) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    if (!haveQrnl()) GTEST_SKIP() << "qrnl is not built";
    const RefusalCase& c = GetParam();
    const std::string db = qrnl::testdata::copyToTemp(kNorthwind);
    const std::string data = (fs::path(db).parent_path() / "data.csv").string();
    writeFile(data, c.data);
    const std::string before = fileBytes(db);
    auto r = qrnl_process::runSplit("import " + q(db) + " " + q(c.table) + " " + q(data) + " " +
                                        c.options,
                                    c.environment);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::regex_replace(c.expected, std::regex("@D"), data));
    EXPECT_TRUE(fileBytes(db) == before) << "the database changed";
    EXPECT_FALSE(fs::exists(db + "-journal"));
}

const char* kDuplicate =
    "インデックス、主キー、またはリレーションシップで値が重複しているので、テーブルを変更できませんでした。"
    "重複する値のあるフィールドの値を変更するか、インデックスを削除してください。または重複する値を使用できるように再定義"
    "してください。";

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefusal,
    ::testing::Values(
        RefusalCase{"FieldCount", "Shippers", "CompanyName,Phone\r\n\"A\",\"1\"\r\n\"B\"\r\n", "", "",
                    "qrnl: @D の 3 行目: フィールドが 1 個あります (2 個のはずです) (何も取り込んでいません)\n"},
        RefusalCase{"FieldCountEnglish", "Shippers", "CompanyName,Phone\r\n\"A\",\"1\"\r\n\"B\"\r\n", "",
                    "LANG=en_US.UTF-8", "qrnl: @D line 3: 1 fields where 2 were expected (nothing imported)\n"},
        RefusalCase{"FieldCountWithoutHeading", "Shippers", "1,\"A\"\n", "--no-header", "",
                    "qrnl: @D の 1 行目: フィールドが 2 個あります (3 個のはずです) (何も取り込んでいません)\n"},
        RefusalCase{"TypeMismatch", "Products", "ProductName,UnitsInStock\r\n\"X\",many\r\n", "", "",
                    "qrnl: @D の 2 行目: 列 UnitsInStock: 抽出条件でデータ型が一致しません。 (何も取り込んでいません)\n"},
        RefusalCase{"Overflow", "Products", "ProductName,UnitsInStock\r\n\"X\",70000\r\n", "", "",
                    "qrnl: @D の 2 行目: 列 UnitsInStock: 数値フィールドでオーバーフローが発生しました。 "
                    "(何も取り込んでいません)\n"},
        RefusalCase{"TooLong", "Shippers", "CompanyName\r\n\"" + std::string(41, 'x') + "\"\r\n", "", "",
                    "qrnl: @D の 2 行目: 列 CompanyName: フィールドのサイズが小さすぎるため、追加しようとしたデータを"
                    "格納できません。追加するデータの量を減らしてください。 (何も取り込んでいません)\n"},
        RefusalCase{"Required", "Shippers", "CompanyName,Phone\r\n\"A\",\"1\"\r\n,\"2\"\r\n", "", "",
                    "qrnl: @D の 3 行目: フィールド 'Shippers.CompanyName' には値が必要です。"
                    "このフィールドに値を入力してください。 (何も取り込んでいません)\n"},
        RefusalCase{"DuplicateKey", "Shippers", "ShipperID,CompanyName\r\n7,\"A\"\r\n1,\"B\"\r\n", "", "",
                    std::string("qrnl: @D の 3 行目: ") + kDuplicate + " (何も取り込んでいません)\n"},
        RefusalCase{"RelatedRowMissing", "Products", "ProductName,SupplierID\r\n\"X\",9999\r\n", "", "",
                    "qrnl: @D の 2 行目: テーブル 'Suppliers' にリレーションシップが設定されたレコードが必要なので、"
                    "レコードの追加または変更はできません。 (何も取り込んでいません)\n"},
        RefusalCase{"NotHex", "Categories", "CategoryName,Picture\r\n\"New\",XYZ\r\n", "", "",
                    "qrnl: @D の 2 行目: 列 Picture: 16進数として読めません (何も取り込んでいません)\n"},
        RefusalCase{"NotBase64English", "Categories", "CategoryName,Picture\r\n\"New\",AB\r\n", "--binary base64",
                    "LANG=en_US.UTF-8", "qrnl: @D line 2: column Picture: not base64 (nothing imported)\n"},
        RefusalCase{"DateFormat", "Orders", "CustomerID,OrderDate\r\n\"ALFKI\",2020-01-01\r\n", "--date-format %d.%m.%Y",
                    "", "qrnl: @D の 2 行目: 列 OrderDate: 日付の形式 %d.%m.%Y に合いません (何も取り込んでいません)\n"},
        RefusalCase{"UnknownHeading", "Shippers", "Name\r\n\"A\"\r\n", "", "",
                    "qrnl: @D の 1 行目: 見出しの Name という列は Shippers にありません (何も取り込んでいません)\n"},
        RefusalCase{"HeadingTwice", "Shippers", "Phone,phone\r\n", "", "",
                    "qrnl: @D の 1 行目: 見出しに列 phone が二度あります (何も取り込んでいません)\n"},
        RefusalCase{"UnclosedQuote", "Shippers", "CompanyName\r\n\"A\r\n", "", "",
                    "qrnl: @D の 2 行目: 引用符が閉じていません (何も取り込んでいません)\n"},
        RefusalCase{"TextAfterQuote", "Shippers", "CompanyName\r\n\"A\"B\r\n", "", "",
                    "qrnl: @D の 2 行目: 閉じた引用符の後に文字があります (何も取り込んでいません)\n"},
        RefusalCase{"ShiftJisAsUtf8", "Shippers", "CompanyName\r\n\"A\"\r\n\"\x82\xA0\"\r\n", "", "",
                    "qrnl: @D の 3 行目: UTF-8 として読めない文字があります (Shift-JIS のファイルなら --encoding "
                    "cp932) (何も取り込んでいません)\n"},
        RefusalCase{"NoSuchTable", "NoSuchTable", "a\r\n1\r\n", "", "",
                    "qrnl: テーブル 'NoSuchTable' が見つかりません。 (何も取り込んでいません)\n"},
        RefusalCase{"CreateOverAnExistingTable", "Shippers", "a\r\n1\r\n", "--create", "",
                    "qrnl: @D の 1 行目: テーブル 'Shippers' は既に存在します。 (何も取り込んでいません)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImportRefusal, AFailureAtLine90000LeavesTheFileAsItWas) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    if (!haveQrnl()) GTEST_SKIP() << "qrnl is not built";
    const std::string db = qrnl::testdata::copyToTemp(kNorthwind);
    const std::string data = (fs::path(db).parent_path() / "many.csv").string();
    std::string rows = "CompanyName,Phone\r\n";
    for (int i = 2; i < 90000; ++i) rows += "\"Company " + std::to_string(i) + "\",\"555-" + std::to_string(i) + "\"\r\n";
    rows += "\"Company 90000\",\"" + std::string(25, '5') + "\"\r\n";
    writeFile(data, rows);
    const std::string before = fileBytes(db);
    auto r = qrnl_process::runSplit("import " + q(db) + " Shippers " + q(data));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qrnl: " + data + " の 90000 行目: 列 Phone: フィールドのサイズが小さすぎるため、追加しようとした"
                     "データを格納できません。追加するデータの量を減らしてください。 (何も取り込んでいません)\n");
    EXPECT_TRUE(fileBytes(db) == before) << "the database changed";
    expectSound(db);

    rows.resize(rows.rfind("\"Company 90000\""));
    writeFile(data, rows);
    auto done = qrnl_process::runSplit("import " + q(db) + " Shippers " + q(data));
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, "89998 件のレコードを取り込みました。\n");
    EXPECT_EQ(qrnl_process::runSplit("sql " + q(db) + " 'SELECT Count(*) FROM Shippers'").out, "Expr1000\r\n90001\r\n");
    expectSound(db);
}

TEST(ImportBatches, CommittedBatchesStayAndTheMessageCountsThem) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    if (!haveQrnl()) GTEST_SKIP() << "qrnl is not built";
    const std::string db = qrnl::testdata::copyToTemp(kNorthwind);
    const std::string data = (fs::path(db).parent_path() / "data.csv").string();
    writeFile(data, "CompanyName\r\n\"A\"\r\n\"B\"\r\n\"C\"\r\n\"D\"\r\n\"" + std::string(41, 'E') + "\"\r\n\"F\"\r\n");
    auto r = qrnl_process::runSplit("import " + q(db) + " Shippers " + q(data) + " --batch 2");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qrnl: " + data + " の 6 行目: 列 CompanyName: フィールドのサイズが小さすぎるため、追加しようとした"
                     "データを格納できません。追加するデータの量を減らしてください。 (それまでの 4 件は取り込み済みです)\n");
    EXPECT_EQ(qrnl_process::runSplit("sql " + q(db) + " 'SELECT CompanyName FROM Shippers WHERE ShipperID > 3'").out,
              "CompanyName\r\n\"A\"\r\n\"B\"\r\n\"C\"\r\n\"D\"\r\n");
    expectSound(db);
}

TEST(ImportCreate, MakesATextTableFromTheHeadingOrNothingAtAll) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    if (!haveQrnl()) GTEST_SKIP() << "qrnl is not built";
    const std::string db = qrnl::testdata::copyToTemp(kNorthwind);
    const std::string data = (fs::path(db).parent_path() / "data.csv").string();
    writeFile(data, "名前,\"Note; with \"\"quotes\"\"\"\r\n\"一\",2\r\n,\r\n\"" + std::string(256, 'x') + "\",1\r\n");
    const std::string before = fileBytes(db);
    auto refused = qrnl_process::runSplit("import " + q(db) + " 新しい表 " + q(data) + " --create");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(" の 4 行目: 列 名前: フィールドのサイズが小さすぎる"), std::string::npos) << refused.err;
    EXPECT_TRUE(fileBytes(db) == before) << "a refused import left its table behind";

    // A blank line is no record of a two-column table.
    writeFile(data, "名前,\"Note; with \"\"quotes\"\"\"\r\n\"一\",2\r\n\r\n,\r\n");
    auto made = qrnl_process::runSplit("import " + q(db) + " 新しい表 " + q(data) + " --create");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(qrnl_process::runSplit("export " + q(db) + " 新しい表").out,
              "名前,\"Note; with \"\"quotes\"\"\"\r\n\"一\",\"2\"\r\n,\r\n");
    EXPECT_NE(qrnl_process::runSplit("schema " + q(db)).out.find("[名前] TEXT(255)"), std::string::npos);
    expectSound(db);
}

TEST(ImportInput, StandardInputAndAPasswordFromTheEnvironment) {
    const char* protectedFile = "mdb/jet4/password2000.mdb";
    QRNL_REQUIRE_TESTDATA(protectedFile);
    if (!haveQrnl()) GTEST_SKIP() << "qrnl is not built";
    const std::string db = qrnl::testdata::copyToTemp(protectedFile);
    auto r = qrnl::oracles::shell("printf 'a,b\\n1,2\\n' | QRNL_PASSWORD=password " +
                                  qrnlCommand("import " + q(db) + " Piped - --create"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "1 件のレコードを取り込みました。\n");
    auto back = qrnl_process::runSplit("export " + q(db) + " Piped --password password");
    EXPECT_EQ(back.out, "a,b\r\n\"1\",\"2\"\r\n");
    auto jk = qrnl::oracles::jackcessVerify(db, "password");
    if (!jk.skipped) {
        EXPECT_TRUE(jk.ok) << jk.report;
    }
    EXPECT_EQ(qrnl_process::runSplit("check " + q(db) + " --password password").status, 0);

    auto failed = qrnl::oracles::shell("printf 'a\\n\"x\\n' | " + qrnlCommand("import " + q(db) +
                                                                               " Piped - --password password"));
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "qrnl: 標準入力 の 2 行目: 引用符が閉じていません (何も取り込んでいません)\n");

    const std::string folder = fs::path(db).parent_path().string();
    auto unreadable = qrnl_process::runSplit("import " + q(db) + " Piped " + q(folder), "LANG=en_US.UTF-8 QRNL_PASSWORD=password");
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.err, "qrnl: " + folder + ": Is a directory (nothing imported)\n");
    auto missing = qrnl_process::runSplit("import " + q(db) + " Piped " + q(folder + "/none.csv"), "LANG=en_US.UTF-8");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "qrnl: " + folder + "/none.csv: No such file or directory\n");
}

struct OptionCase {
    const char* args;  // after "import DB Shippers DATA"
    int status;
    const char* err;   // expected on standard error (a prefix); LANG=en_US.UTF-8
};

class ImportOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ImportOptions, UsageErrorsLeaveTheFileAlone) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    if (!haveQrnl()) GTEST_SKIP() << "qrnl is not built";
    const std::string db = qrnl::testdata::copyToTemp(kNorthwind);
    const std::string data = (fs::path(db).parent_path() / "data.csv").string();
    writeFile(data, "CompanyName\r\n\"A\"\r\n");
    const std::string before = fileBytes(db);
    auto r = qrnl_process::runSplit("import " + q(db) + " Shippers " + q(data) + " " + GetParam().args,
                                    "LANG=en_US.UTF-8");
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_EQ(r.err.substr(0, std::string(GetParam().err).size()), GetParam().err);
    EXPECT_TRUE(fileBytes(db) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportOptions,
    ::testing::Values(
        OptionCase{"--format json", 2, "qrnl: --format json cannot be imported (csv or tsv)\nusage: qrnl import FILE"},
        OptionCase{"--format yaml", 2, "qrnl: --format does not take yaml\n"},
        OptionCase{"--encoding latin1", 2, "qrnl: --encoding does not take latin1\n"},
        OptionCase{"--batch 0", 2, "qrnl: --batch does not take 0\n"},
        OptionCase{"--batch -5", 2, "qrnl: --batch does not take -5\n"},
        OptionCase{"--batch", 2, "qrnl: --batch needs a value\n"},
        OptionCase{"--create --no-header", 2, "qrnl: --create takes the columns from the heading"},
        OptionCase{"--quote sometimes", 2, "qrnl: --quote does not take sometimes\n"},
        OptionCase{"--delimiter ab", 2, "qrnl: --delimiter does not take ab\n"},
        OptionCase{"--frobnicate", 2, "qrnl: unknown option --frobnicate\n"},
        OptionCase{"extra", 2, "usage: qrnl import FILE TABLE DATA.csv|- [OPTIONS]\n"},
        OptionCase{"--help", 0, ""}),
    [](const auto& info) {
        std::string name = std::to_string(info.index);
        for (char ch : std::string(info.param.args)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ImportOptions, HelpNamesEveryOption) {
    if (!haveQrnl()) GTEST_SKIP() << "qrnl is not built";
    auto help = qrnl_process::runSplit("import --help", "LANG=en_US.UTF-8");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--format", "--delimiter", "--quote", "--no-header", "--date-format", "--binary",
                               "--null", "--encoding", "--create", "--batch", "--password", "standard input"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace
