// New, empty databases: every format, sort order and password form opens in our reader, passes
// qrnl check and both independent readers, and takes tables, rows and indexes made through our
// SQL like a file Access made; a failure or an existing name leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "jet/catalog/database.h"
#include "jet/schema/database_creation.h"
#include "qrnl_process.h"
#include "support/ddl_support.h"
#include "support/oracles.h"
#include "testdata_helpers.h"

namespace {

namespace fs = std::filesystem;

std::string freshFolder() {
    std::string pattern = (fs::temp_directory_path() / "qrnl-create-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

void expectBothReadersAccept(const std::string& file, const std::string& password) {
    auto jk = qrnl::oracles::jackcessVerify(file, password);
    if (!jk.skipped) {
        EXPECT_TRUE(jk.ok) << "jk verify " << file << ":\n" << jk.report;
    }
    auto mdb = qrnl::oracles::mdbtoolsRead(file);
    if (!mdb.skipped) {
        EXPECT_TRUE(mdb.ok) << "mdb-schema " << file << ":\n" << mdb.report;
    }
}

void expectCheckPasses(const std::string& file, const std::string& password) {
    auto check = qrnl_process::run("check " + qrnl_process::quoted(file) +
                                   (password.empty() ? "" : " --password " + qrnl_process::quoted(password)));
    EXPECT_EQ(check.status, 0) << check.out;
}

struct CreateCase {
    const char* name;
    jet::JetVersion format;
    uint16_t sortOrder;
    const char* password;
};

void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

class CreateDatabase : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateDatabase, OpensEmptyAndTakesTablesRowsAndIndexes) {
    const CreateCase& c = GetParam();
    const std::string path = freshFolder() + "/new.mdb";
    ASSERT_TRUE(jet::createDatabase(path, {c.format, c.sortOrder, c.password}).isOk());
    EXPECT_EQ(namesIn(fs::path(path).parent_path().string()), std::set<std::string>{"new.mdb"});

    {
        auto db = jet::Database::open(path, c.password);
        ASSERT_TRUE(db.isOk()) << db.error().description;
        const jet::DatabaseFormat& f = (*db)->format();
        EXPECT_EQ(f.version, c.format);
        EXPECT_EQ(f.sortOrder, c.sortOrder);
        EXPECT_EQ(f.codePage, c.sortOrder == jet::sort_order::Japanese ? 932 : 1252);
        EXPECT_EQ(f.hasPassword, std::string(c.password) != "");
        std::set<std::string> tables;
        for (const auto* t : (*db)->catalog().tables(true)) tables.insert(t->name);
        EXPECT_EQ(tables, (std::set<std::string>{"MSysACEs", "MSysObjects", "MSysQueries", "MSysRelationships"}));
        EXPECT_TRUE((*db)->catalog().tables(false).empty());
    }
    if (std::string(c.password) != "") {
        auto refused = jet::Database::open(path, "wrong");
        ASSERT_FALSE(refused.isOk());
        EXPECT_EQ(refused.error().description, "パスワードが正しくありません。");
    }
    expectCheckPasses(path, c.password);
    expectBothReadersAccept(path, c.password);

    {
        auto db = jet::Database::open(path, c.password, jet::OpenMode::ReadWrite);
        ASSERT_TRUE(db.isOk()) << db.error().description;
        using qrnl::ddltest::run;
        run(**db, "CREATE TABLE Customers (Id COUNTER PRIMARY KEY, Code TEXT(10) NOT NULL, Name TEXT(50), "
                  "Joined DATETIME, Amount CURRENCY, Note MEMO)");
        // A Jet 3 file in the General order keeps code page 1252 text.
        const bool japanese = c.sortOrder == jet::sort_order::Japanese;
        const char* names[] = {japanese ? "山田" : "Müller", "Smith", japanese ? "佐藤" : "Ödön", "abc",
                               japanese ? "鈴木" : "ABC", "Zeta", japanese ? "かな" : "café", japanese ? "カナ" : "Cafe"};
        for (int i = 0; i < 40; ++i)
            run(**db, "INSERT INTO Customers (Code, Name, Joined, Amount, Note) VALUES ('C" + std::to_string(100 - i) +
                          "', '" + names[i % 8] + std::to_string(i) + "', #2020-01-" + std::to_string(1 + i % 28) +
                          "#, " + std::to_string(i * 10) + ", '" + std::string(300, char('a' + i % 26)) + "')");
        run(**db, "CREATE INDEX ByName ON Customers (Name)");
        // Descending Japanese keys are beyond the engine.
        run(**db, std::string("CREATE UNIQUE INDEX ByCode ON Customers (Code") + (japanese ? ")" : " DESC)"));
    }
    expectCheckPasses(path, c.password);
    expectBothReadersAccept(path, c.password);
    auto rows = qrnl_process::run("sql " + qrnl_process::quoted(path) + " \"SELECT COUNT(*) FROM Customers\"" +
                                  (std::string(c.password).empty() ? "" : " --password " + std::string(c.password)));
    EXPECT_NE(rows.out.find("40"), std::string::npos) << rows.out;
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, CreateDatabase,
    ::testing::Values(CreateCase{"Jet4General", jet::JetVersion::Jet4, jet::sort_order::General, ""},
                      CreateCase{"Jet4JapanesePassword", jet::JetVersion::Jet4, jet::sort_order::Japanese, "s3cret"},
                      CreateCase{"Jet3GeneralPassword", jet::JetVersion::Jet3, jet::sort_order::General, "pw97"},
                      CreateCase{"Jet3General", jet::JetVersion::Jet3, jet::sort_order::General, ""}),
    [](const ::testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.name); });

TEST(CreateDatabaseRefusal, AnExistingFileIsNeverReplaced) {
    const std::string folder = freshFolder();
    const std::string path = folder + "/taken.mdb";
    { std::ofstream(path) << "not a database"; }
    auto s = jet::createDatabase(path, {});
    ASSERT_FALSE(s.isOk());
    EXPECT_EQ(s.error().number, jet::err::DatabaseExists);
    EXPECT_EQ(qrnl::ddltest::bytesOf(path), "not a database");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"taken.mdb"});
}

TEST(CreateDatabaseRefusal, FailuresLeaveNothingBehind) {
    const std::string folder = freshFolder();
    EXPECT_FALSE(jet::createDatabase(folder + "/missing/new.mdb", {}).isOk());
    // Jet 3 keeps at most 20 bytes of password; Jet 4 at most 20 characters.
    EXPECT_FALSE(jet::createDatabase(folder + "/long3.mdb", {jet::JetVersion::Jet3, jet::sort_order::General,
                                                             std::string(21, 'x')}).isOk());
    EXPECT_FALSE(jet::createDatabase(folder + "/long4.mdb", {jet::JetVersion::Jet4, jet::sort_order::General,
                                                             std::string(21, 'x')}).isOk());
    EXPECT_FALSE(jet::createDatabase(folder + "/sort.mdb", {jet::JetVersion::Jet4, 1049, ""}).isOk());
    EXPECT_FALSE(jet::createDatabase(folder + "/ja97.mdb", {jet::JetVersion::Jet3, jet::sort_order::Japanese, ""}).isOk());
    EXPECT_TRUE(namesIn(folder).empty());
}

}  // namespace
