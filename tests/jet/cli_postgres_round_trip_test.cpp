// `qrnl convert --dialect postgres` loaded by psql into a private PostgreSQL cluster that the
// test starts on a socket of its own and stops again; skipped with a message when PostgreSQL's
// server programs are not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "jet/catalog/database.h"
#include "qrnl_process.h"
#include "testdata_helpers.h"

namespace {

namespace fs = std::filesystem;

using qrnl_process::shellOutput;

fs::path serverPrograms() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(e.path() / "bin" / "initdb")) return e.path() / "bin";
    return {};
}

class PostgresRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::path bin = serverPrograms();
        if (bin.empty() || std::system("command -v psql >/dev/null 2>&1") != 0) {
            skipReason_ = "PostgreSQL's server (initdb, pg_ctl) or psql is not installed";
            return;
        }
        // The server refuses to run as root: then it runs as the postgres user.
        std::string as = ::geteuid() == 0 ? "runuser -u postgres -- " : "";
        char pattern[] = "/tmp/qrnl-pg-XXXXXX";
        if (!::mkdtemp(pattern)) return void(skipReason_ = "no temporary folder");
        dir_ = pattern;
        if (!as.empty()) shellOutput("chown postgres " + qrnl_process::quoted(dir_));
        port_ = std::to_string(40000 + ::getpid() % 20000);
        int status = 0;
        std::string out = shellOutput(as + qrnl_process::quoted((bin / "initdb").string()) + " -D " + dir_ +
                                "/data -A trust -U qrnl -E UTF8 --no-sync", &status);
        // The server's output goes to a log, so it holds no pipe of ours open once started.
        if (status == 0)
            shellOutput(as + qrnl_process::quoted((bin / "pg_ctl").string()) + " -D " + dir_ + "/data -l " + dir_ +
                      "/server.log -w -o \"-k " + dir_ + " -p " + port_ + " -c listen_addresses=''\" start >/dev/null 2>&1",
                  &status);
        if (status != 0) skipReason_ = "the private PostgreSQL cluster did not start: " + out + shellOutput("cat " + dir_ + "/server.log");
        else stop_ = as + qrnl_process::quoted((bin / "pg_ctl").string()) + " -D " + dir_ + "/data -m immediate stop >/dev/null 2>&1";
    }
    static void TearDownTestSuite() {
        if (!stop_.empty()) shellOutput(stop_);
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        if (!fs::exists(qrnl_process::binary())) GTEST_SKIP() << "qrnl is not built";
    }
    static std::string psql(const std::string& database, const std::string& args, int* status = nullptr) {
        return shellOutput("psql -X -q -v ON_ERROR_STOP=1 -At -h " + dir_ + " -p " + port_ + " -U qrnl -d " + database + " " + args,
                     status);
    }

    static inline std::string skipReason_, dir_, port_, stop_;
};

TEST_F(PostgresRoundTrip, DumpLoadsWithEveryRow) {
    for (const char* file : {"mdb/jet4/northwind.mdb", "mdb/japanese/satoron_satorun_Northwind_ja.mdb"}) {
        if (!qrnl::testdata::exists(file)) continue;
        SCOPED_TRACE(file);
        const std::string name = "db" + std::to_string(std::hash<std::string>{}(file) % 100000);
        int status = 0;
        psql("postgres", "-c 'CREATE DATABASE " + name + "'", &status);
        ASSERT_EQ(status, 0);
        std::string out = shellOutput(qrnl_process::quoted(qrnl_process::binary()) + " convert " +
                                    qrnl_process::quoted(qrnl::testdata::path(file)) + " - --dialect postgres 2>/dev/null | " +
                                    "psql -X -q -v ON_ERROR_STOP=1 -o /dev/null -h " + dir_ + " -p " + port_ + " -U qrnl -d " + name,
                                &status);
        ASSERT_EQ(status, 0) << out;

        auto db = jet::Database::open(qrnl::testdata::path(file));
        ASSERT_TRUE(db.isOk());
        for (const jet::CatalogEntry* t : (*db)->catalog().tables(false)) {
            auto def = (*db)->tableDef(t->name);
            ASSERT_TRUE(def.isOk());
            size_t rows = 0;
            for (jet::TableCursor c = (*db)->openCursor(*def); c.next();) ++rows;
            std::string quotedName = "\"" + t->name + "\"";
            std::string count = psql(name, "-c " + qrnl_process::quoted("SELECT count(*) FROM " + quotedName));
            EXPECT_EQ(count, std::to_string(rows) + "\n") << t->name;
        }
    }
}

}  // namespace
