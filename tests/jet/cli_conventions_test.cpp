// The conventions every qrnl command keeps: help on standard output with exit 0, usage errors on
// standard error with exit 2, one line and exit 1 for a failure, the password never needed on
// the command line, and messages in the locale's language.
#include <gtest/gtest.h>

#include <filesystem>

#include "qrnl_process.h"
#include "testdata_helpers.h"

namespace {

struct ConventionCase {
    const char* environment;
    const char* args;  // @nw: northwind, @pw: the password-protected file
    int status;
    const char* out;   // expected within standard output ("" = must be empty)
    const char* err;   // expected within standard error ("" = must be empty)
};

std::string withFiles(std::string args) {
    for (auto [key, file] : {std::pair{"@nw", "mdb/jet4/northwind.mdb"}, std::pair{"@pw", "mdb/jet4/password2000.mdb"}}) {
        for (auto at = args.find(key); at != std::string::npos; at = args.find(key))
            args.replace(at, 3, qrnl_process::quoted(qrnl::testdata::path(file)));
    }
    return args;
}

class QrnlConventions : public ::testing::TestWithParam<ConventionCase> {};

TEST_P(QrnlConventions, StatusAndStreams) {
    if (!std::filesystem::exists(qrnl_process::binary())) GTEST_SKIP() << "qrnl is not built";
    QRNL_REQUIRE_TESTDATA("mdb/jet4/password2000.mdb");
    const ConventionCase& c = GetParam();
    auto r = qrnl_process::runSplit(withFiles(c.args), c.environment);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    auto expect = [](const std::string& stream, const char* wanted, const char* name) {
        if (*wanted) EXPECT_NE(stream.find(wanted), std::string::npos) << name << ": " << stream;
        else EXPECT_EQ(stream, "") << name;
    };
    expect(r.out, c.out, "stdout");
    expect(r.err, c.err, "stderr");
    if (c.status == 1) {  // a failure is one line
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QrnlConventions,
    ::testing::Values(
        ConventionCase{"LANG=C.UTF-8", "--help", 0, "convert ", ""},
        ConventionCase{"LANG=en_US.UTF-8", "--help", 0, "usage: qrnl COMMAND", ""},
        ConventionCase{"LANG=ja_JP.UTF-8", "help export", 0, "使い方: qrnl export", ""},
        ConventionCase{"LANG=en_US.UTF-8", "export --help", 0, "--date-format", ""},
        ConventionCase{"LANG=en_US.UTF-8", "schema @nw --help", 0, "--no-relations", ""},
        ConventionCase{"LC_ALL=de_DE.UTF-8 LANG=ja_JP.UTF-8", "convert --help", 0, "replace OUT", ""},
        ConventionCase{"", "--version", 0, "qrnl (Quarnel for Access) ", ""},
        ConventionCase{"LANG=en_US.UTF-8", "", 2, "", "usage: qrnl COMMAND"},
        ConventionCase{"LANG=en_US.UTF-8", "frobnicate", 2, "", "unknown command: frobnicate"},
        ConventionCase{"LANG=ja_JP.UTF-8", "export @nw", 2, "", "使い方: qrnl export FILE TABLE"},
        ConventionCase{"LANG=en_US.UTF-8", "export @nw Shippers --bogus", 2, "", "unknown option --bogus"},
        ConventionCase{"LANG=en_US.UTF-8", "export @nw Shippers --format yaml", 2, "", "--format does not take yaml"},
        ConventionCase{"LANG=en_US.UTF-8", "export @nw Shippers --delimiter ab", 2, "", "--delimiter does not take ab"},
        ConventionCase{"LANG=en_US.UTF-8", "export @nw Shippers --quote", 2, "", "--quote needs a value"},
        ConventionCase{"LANG=en_US.UTF-8", "tables @nw --system=yes", 2, "", "--system takes no value"},
        ConventionCase{"LANG=en_US.UTF-8", "schema @nw --dialect oracle", 2, "", "usage: qrnl schema"},
        ConventionCase{"", "export @nw NoSuchTable", 1, "", "NoSuchTable"},
        ConventionCase{"", "tables /nonexistent.mdb", 1, "", "見つかりません"},
        // No terminal to ask on and no QRNL_PASSWORD: the open fails, it does not wait.
        ConventionCase{"", "tables @pw", 1, "", "パスワードが正しくありません。"},
        ConventionCase{"QRNL_PASSWORD=password", "tables @pw", 0, "Table1", ""},
        ConventionCase{"QRNL_PASSWORD=wrong", "tables @pw --password=password", 0, "Table1", ""}));

}  // namespace
