// `qrnl convert --dialect mysql` loaded by the mariadb client into a private MariaDB server that
// the test starts on a socket in a folder of its own and stops again; every table then holds as
// many rows as the .mdb and the same text, character for character. Skipped with a message when
// MariaDB's server programs are not installed.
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

size_t characters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

class MariaDbRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!fs::exists("/usr/sbin/mariadbd") || std::system("command -v mariadb-install-db mariadb mariadb-admin >/dev/null 2>&1") != 0) {
            skipReason_ = "MariaDB's server (mariadbd, mariadb-install-db) or client is not installed";
            return;
        }
        char pattern[] = "/tmp/qrnl-mariadb-XXXXXX";
        if (!::mkdtemp(pattern)) return void(skipReason_ = "no temporary folder");
        dir_ = pattern;
        // The server runs as whoever runs the test (root included, which it allows when told so).
        const std::string user = shellOutput("id -un").substr(0, shellOutput("id -un").find('\n'));
        int status = 0;
        std::string out = shellOutput("mariadb-install-db --no-defaults --datadir=" + dir_ + "/data --user=" + user +
                                  " --auth-root-authentication-method=normal --skip-test-db",
                              &status);
        if (status != 0) return void(skipReason_ = "mariadb-install-db failed: " + out);
        // Its output goes to a log, so it holds no pipe of ours open once started.
        shellOutput("/usr/sbin/mariadbd --no-defaults --datadir=" + dir_ + "/data --socket=" + dir_ +
            "/sock --skip-networking --pid-file=" + dir_ + "/pid --log-error=" + dir_ + "/error.log --user=" + user +
            " >/dev/null 2>&1 &");
        for (int i = 0; i < 60; ++i) {
            shellOutput(admin() + " ping", &status);
            if (status == 0) break;
            usleep(500 * 1000);
        }
        if (status != 0) skipReason_ = "the private MariaDB server did not start: " + shellOutput("cat " + dir_ + "/error.log");
        else started_ = true;
    }
    static void TearDownTestSuite() {
        if (started_) shellOutput(admin() + " shutdown");
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        if (!fs::exists(qrnl_process::binary())) GTEST_SKIP() << "qrnl is not built";
    }
    static std::string admin() { return "mariadb-admin --no-defaults --socket=" + dir_ + "/sock -u root"; }
    static std::string client(const std::string& database) {
        return "mariadb --no-defaults --socket=" + dir_ + "/sock -u root --default-character-set=utf8mb4 -N -B " + database;
    }
    static std::string query(const std::string& database, const std::string& sql) {
        std::string out = shellOutput(client(database) + " -e " + qrnl_process::quoted(sql));
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    static inline std::string skipReason_, dir_;
    static inline bool started_ = false;
};

std::string backquoted(const std::string& name) { return "`" + name + "`"; }

TEST_F(MariaDbRoundTrip, DumpLoadsWithEveryRowAndEveryCharacter) {
    for (const char* file : {"mdb/jet4/northwind.mdb", "mdb/japanese/satoron_satorun_Northwind_ja.mdb"}) {
        if (!qrnl::testdata::exists(file)) continue;
        SCOPED_TRACE(file);
        const std::string name = "db" + std::to_string(std::hash<std::string>{}(file) % 100000);
        int status = 0;
        shellOutput(client("") + " -e " + qrnl_process::quoted("CREATE DATABASE " + name + " CHARACTER SET utf8mb4"), &status);
        ASSERT_EQ(status, 0);
        std::string out = shellOutput(qrnl_process::quoted(qrnl_process::binary()) + " convert " +
                                  qrnl_process::quoted(qrnl::testdata::path(file)) + " - --dialect mysql 2>/dev/null | " +
                                  client(name),
                              &status);
        ASSERT_EQ(status, 0) << out;

        auto db = jet::Database::open(qrnl::testdata::path(file));
        ASSERT_TRUE(db.isOk());
        for (const jet::CatalogEntry* t : (*db)->catalog().tables(false)) {
            SCOPED_TRACE(t->name);
            auto def = (*db)->tableDef(t->name);
            ASSERT_TRUE(def.isOk());
            size_t rows = 0;
            std::vector<size_t> textLength(def->columns.size(), 0);
            for (jet::TableCursor c = (*db)->openCursor(*def); c.next(); ++rows)
                for (size_t i = 0; i < def->columns.size(); ++i)
                    if (jet::isTextType(def->columns[i].type) && !c.values()[i].isNull())
                        textLength[i] += characters(c.values()[i].asText());
            EXPECT_EQ(query(name, "SELECT COUNT(*) FROM " + backquoted(t->name)), std::to_string(rows));
            for (size_t i = 0; i < def->columns.size(); ++i) {
                if (!jet::isTextType(def->columns[i].type)) continue;
                EXPECT_EQ(query(name, "SELECT COALESCE(SUM(CHAR_LENGTH(" + backquoted(def->columns[i].name) + ")), 0) FROM " +
                                          backquoted(t->name)),
                          std::to_string(textLength[i]))
                    << def->columns[i].name;
            }
        }
    }
}

}  // namespace
