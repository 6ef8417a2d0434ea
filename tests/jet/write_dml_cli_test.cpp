// `qrnl sql` with statements that change rows: it opens the file for writing, prints the records
// affected, and a refusal gives Jet's message and a failing exit status with the file unchanged.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "write_dml_support.h"

namespace {

std::string qrnlBinary() {
#ifdef QRNL_BINARY_DIR
    return std::string(QRNL_BINARY_DIR) + "/src/qrnl";
#else
    return "qrnl";
#endif
}

struct CliRun {
    int status = -1;
    std::string output;
};

CliRun qrnl(const std::string& args) {
    CliRun run;
    FILE* p = ::popen((qrnlBinary() + " " + args + " 2>&1").c_str(), "r");
    if (!p) return run;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) run.output.append(buffer, n);
    int raw = ::pclose(p);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(WriteDmlCli, SqlRunsStatementsThatChangeRows) {
    const char* file = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    if (!std::filesystem::exists(qrnlBinary())) GTEST_SKIP() << "qrnl is not built at " << qrnlBinary();
    std::string path = qrnl::testdata::copyToTemp(file);

    CliRun done = qrnl("sql '" + path + "' \"UPDATE Shippers SET Phone = [p] WHERE ShipperID < 3\" --param p=123");
    EXPECT_EQ(done.status, 0) << done.output;
    EXPECT_EQ(done.output, "2 件のレコードが処理されました。\n");
    EXPECT_EQ(dmltest::query(path, "SELECT Count(*) FROM Shippers WHERE Phone = '123'"), "2");

    std::string before = dmltest::fileBytes(path);
    CliRun refused = qrnl("sql '" + path + "' \"DELETE FROM Customers\"");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("リレーションシップが設定されたレコードがある"), std::string::npos) << refused.output;
    EXPECT_TRUE(dmltest::fileBytes(path) == before);
}

}  // namespace
