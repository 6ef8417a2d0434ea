// ALTER DATABASE PASSWORD sets, changes and removes the password of both formats, refuses a wrong
// old password and a file another program holds, and leaves a file Access's reader accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jet/catalog/database.h"
#include "jet/schema/database_creation.h"
#include "jet/storage/lock_file.h"
#include "support/ddl_support.h"
#include "support/oracles.h"
#include "testdata_helpers.h"

namespace {

namespace fs = std::filesystem;
using qrnl::ddltest::refusal;
using qrnl::ddltest::run;

constexpr const char* kWrongPassword = "パスワードが正しくありません。";

std::string newDatabase(jet::JetVersion format) {
    std::string pattern = (fs::temp_directory_path() / "qrnl-password-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    const std::string path = pattern + "/pw.mdb";
    if (!jet::createDatabase(path, {format, jet::sort_order::General, ""}).isOk())
        throw std::runtime_error("cannot create " + path);
    return path;
}

// Opens the file with `password` and runs `sql`; the refusal's text, or "(accepted)".
std::string alter(const std::string& path, const std::string& password, const std::string& sql) {
    auto db = jet::Database::open(path, password, jet::OpenMode::ReadWrite);
    if (!db.isOk()) return "open: " + db.error().description;
    return refusal(**db, sql);
}

bool opensWith(const std::string& path, const std::string& password) {
    auto db = jet::Database::open(path, password);
    return db.isOk() && (*db)->format().hasPassword == !password.empty();
}

class AlterDatabasePassword : public ::testing::TestWithParam<jet::JetVersion> {};

TEST_P(AlterDatabasePassword, SetChangeAndRemove) {
    const std::string path = newDatabase(GetParam());
    EXPECT_EQ(alter(path, "", "ALTER DATABASE PASSWORD [first pw] NULL"), "(accepted)");
    EXPECT_TRUE(opensWith(path, "first pw"));
    EXPECT_FALSE(jet::Database::open(path, "").isOk());
    auto jk = qrnl::oracles::jackcessVerify(path, "first pw");
    if (!jk.skipped) {
        EXPECT_TRUE(jk.ok) << jk.report;
    }

    const std::string before = qrnl::ddltest::bytesOf(path);
    EXPECT_EQ(alter(path, "first pw", "ALTER DATABASE PASSWORD second [not it]"), kWrongPassword);
    EXPECT_EQ(qrnl::ddltest::bytesOf(path), before);

    EXPECT_EQ(alter(path, "first pw", "ALTER DATABASE PASSWORD second [first pw]"), "(accepted)");
    EXPECT_TRUE(opensWith(path, "second"));
    EXPECT_FALSE(opensWith(path, "first pw"));

    EXPECT_EQ(alter(path, "second", "alter database password null second"), "(accepted)");
    EXPECT_TRUE(opensWith(path, ""));
    EXPECT_EQ(alter(path, "", "ALTER DATABASE PASSWORD x [stale]"), kWrongPassword);
    EXPECT_ORACLES_ACCEPT(path);
}

TEST_P(AlterDatabasePassword, ATooLongPasswordIsRefusedAndChangesNothing) {
    const std::string path = newDatabase(GetParam());
    const std::string before = qrnl::ddltest::bytesOf(path);
    EXPECT_NE(alter(path, "", "ALTER DATABASE PASSWORD [" + std::string(21, 'p') + "]"), "(accepted)");
    EXPECT_EQ(qrnl::ddltest::bytesOf(path), before);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, AlterDatabasePassword,
                         ::testing::Values(jet::JetVersion::Jet3, jet::JetVersion::Jet4),
                         [](const auto& info) { return info.param == jet::JetVersion::Jet3 ? "Jet3" : "Jet4"; });

TEST(AlterDatabasePasswordAccess, APasswordAccessSetIsChangedAndTheOpenDatabaseKnowsIt) {
    const std::string rel = "mdb/jet4/password2000.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    const std::string path = qrnl::testdata::copyToTemp(rel);
    {
        auto db = jet::Database::open(path, "password", jet::OpenMode::ReadWrite);
        ASSERT_TRUE(db.isOk()) << db.error().description;
        run(**db, "ALTER DATABASE PASSWORD [新しい鍵] password");
        // Connections sharing this open database check a new password against what it holds.
        EXPECT_TRUE((*db)->header().checkPassword("新しい鍵").isOk());
        EXPECT_FALSE((*db)->header().checkPassword("password").isOk());
    }
    EXPECT_TRUE(opensWith(path, "新しい鍵"));
    auto jk = qrnl::oracles::jackcessVerify(path, "新しい鍵");
    if (!jk.skipped) {
        EXPECT_TRUE(jk.ok) << jk.report;
    }
}

TEST(AlterDatabasePasswordAccess, RefusedWhileAnotherProgramHoldsTheFile) {
    const std::string path = newDatabase(jet::JetVersion::Jet4);
    auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
    ASSERT_TRUE(db.isOk());
    // Access holds the lock file while it has the database open.
    auto access = jet::WriterLock::acquire(path);
    ASSERT_TRUE(access.isOk());
    const std::string before = qrnl::ddltest::bytesOf(path);
    EXPECT_NE(refusal(**db, "ALTER DATABASE PASSWORD secret NULL").find("使用中"), std::string::npos);
    EXPECT_EQ(qrnl::ddltest::bytesOf(path), before);
}

}  // namespace
