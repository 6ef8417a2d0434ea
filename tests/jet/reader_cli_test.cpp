// `qrnl tables` and `qrnl export` as scripts use them: output, exit status and error messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testdata_helpers.h"

namespace {

struct CommandRun {
    int status = -1;
    std::string out;
};

std::string qrnlBinary() {
#ifdef QRNL_BINARY_DIR
    return std::string(QRNL_BINARY_DIR) + "/src/qrnl";
#else
    return "qrnl";
#endif
}

CommandRun runQrnl(const std::string& args) {
    CommandRun r;
    FILE* p = popen((qrnlBinary() + " " + args + " </dev/null 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class QrnlCommands : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(qrnlBinary())) GTEST_SKIP() << "qrnl is not built at " << qrnlBinary();
    }
    static std::string file(const char* rel) { return "'" + qrnl::testdata::path(rel) + "'"; }
};

TEST_F(QrnlCommands, TablesListsUserTablesAndSystemOnRequest) {
    QRNL_REQUIRE_TESTDATA("mdb/jet3/testV1997.mdb");
    CommandRun user = runQrnl("tables " + file("mdb/jet3/testV1997.mdb"));
    EXPECT_EQ(user.status, 0);
    EXPECT_EQ(user.out, "Table1\nTable2\nTable3\nTable4\n");
    CommandRun all = runQrnl("tables " + file("mdb/jet3/testV1997.mdb") + " --system");
    EXPECT_EQ(all.status, 0);
    EXPECT_NE(all.out.find("MSysObjects\n"), std::string::npos);
}

TEST_F(QrnlCommands, ExportWritesHeaderAndRows) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    CommandRun r = runQrnl("export " + file("mdb/jet4/northwind.mdb") + " Shippers");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find("\r\n")), "ShipperID,CompanyName,Phone");
    EXPECT_NE(r.out.find("1,\"Speedy Express\",\"(503) 555-9831\"\r\n"), std::string::npos);
}

struct FailureCase {
    const char* args;
    int status;
    const char* message;
};

class QrnlFailures : public QrnlCommands, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QrnlFailures, ClearMessageAndStatus) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/password2000.mdb");
    std::string args = GetParam().args;
    for (const char* key : {"@pw", "@nw"}) {
        auto at = args.find(key);
        if (at != std::string::npos)
            args.replace(at, 3, file(key == std::string("@pw") ? "mdb/jet4/password2000.mdb" : "mdb/jet4/northwind.mdb"));
    }
    CommandRun r = runQrnl(args);
    EXPECT_EQ(r.status, GetParam().status) << r.out;
    EXPECT_NE(r.out.find(GetParam().message), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QrnlFailures,
    ::testing::Values(FailureCase{"tables @pw", 1, "パスワードが正しくありません。"},
                      FailureCase{"tables @pw --password wrong", 1, "パスワードが正しくありません。"},
                      FailureCase{"tables @pw --password password", 0, "Table1"},
                      FailureCase{"export @nw NoSuchTable", 1, "NoSuchTable"},
                      FailureCase{"export /nonexistent.mdb T", 1, "見つかりません"},
                      FailureCase{"export @nw", 2, "qrnl export FILE TABLE"}));

}  // namespace
