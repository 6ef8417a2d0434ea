// CREATE INDEX and DROP INDEX on copies of Access's own files (Jet 4, Japanese, Jet 3): indexes of
// every shape built over the rows already there, rows then inserted, changed and deleted through
// SQL, and the file read by `qrnl check`, Jackcess (jk verify) and mdbtools after each step; the
// trees of dropped indexes back among the free pages; refused statements leaving no trace.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>

#include "jet/catalog/database.h"
#include "jet/expr/parser.h"
#include "jet/index/pager_page_source.h"
#include "jet/index/tree_check.h"
#include "jet/pages/usage_map.h"
#include "jet/schema/index_statements.h"
#include "jet/sql/definition_execute.h"
#include "jet/sql/dml_execute.h"
#include "support/oracles.h"
#include "qrnl_process.h"
#include "write_dml_support.h"
#include "write_rows_support.h"

namespace {

using qrnl::writetest::mdbExportDifference;
using qrnl::writetest::runCommand;
using qrnl::writetest::runQrnlCheck;

// A statement through the entry point qrnl sql and the recordset layer use.
jet::Status runDefinition(jet::Database& db, const std::string& sql) {
    auto affected = jet::sql::executeChange(db, sql);
    return affected.isOk() ? jet::Status::ok() : jet::Status(affected.error());
}

// Both oracles and our own check agree with the file; `indexes` must be listed by mdb-schema.
void expectFileSound(const std::string& path, const std::vector<std::string>& tables,
                     const std::vector<std::string>& listed, const std::vector<std::string>& unlisted) {
    EXPECT_EQ(runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
    if (!qrnl::writetest::haveMdbTools()) return;
    auto db = jet::Database::open(path);
    ASSERT_TRUE(db.isOk()) << db.error().description;
    for (const auto& table : tables) EXPECT_EQ(mdbExportDifference(**db, path, table), "") << table;
    // mdbtools lists indexes in its PostgreSQL form only, as "<table>_<index>_idx" in lower case.
    const std::string schema = runCommand("mdb-schema " + qrnl_process::quoted(path) + " postgres 2>&1");
    auto lists = [&](std::string name) {
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        return schema.find("_" + name + "_idx\"") != std::string::npos;
    };
    for (const auto& name : listed) EXPECT_TRUE(lists(name)) << name << "\n" << schema;
    for (const auto& name : unlisted) EXPECT_FALSE(lists(name)) << name;
}

// The pages of the trees of the named indexes.
std::set<uint32_t> treePages(jet::Database& db, const std::string& tableName, const std::vector<std::string>& names) {
    std::set<uint32_t> pages;
    auto table = db.tableDef(tableName);
    EXPECT_TRUE(table.isOk());
    if (!table.isOk()) return pages;
    jet::index::PagerPageSource source(db.pager(), db.format().version);
    for (const auto& logical : table->logicalIndexes)
        for (const auto& name : names)
            if (logical.name == name)
                for (uint32_t p : jet::index::checkIndexTree(source, logical.firstIndexPage).pages) pages.insert(p);
    return pages;
}

struct Scenario {
    const char* file;
    std::vector<std::string> creates;
    std::vector<std::string> rowStatements;
    std::vector<std::string> refusedRowStatements;  // refused by a new unique index
    std::string table;                              // whose new indexes are dropped and checked
    std::vector<std::string> created;               // their names
    std::vector<std::string> tables;                // compared with mdb-export
};

class IndexStatements : public ::testing::TestWithParam<Scenario> {};

TEST_P(IndexStatements, CreatedOverExistingRowsKeptByRowStatementsAndDroppedAgain) {
    const Scenario& s = GetParam();
    QRNL_REQUIRE_TESTDATA(s.file);
    const std::string path = qrnl::testdata::copyToTemp(s.file);
    {
        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        ASSERT_TRUE(db.isOk()) << db.error().description;
        for (const auto& sql : s.creates) {
            jet::Status st = runDefinition(**db, sql);
            ASSERT_TRUE(st) << sql << ": " << st.error().description;
        }
        for (const auto& sql : s.rowStatements) {
            auto affected = jet::sql::executeChange(**db, sql);
            ASSERT_TRUE(affected.isOk()) << sql << ": " << affected.error().description;
        }
        for (const auto& sql : s.refusedRowStatements) {
            auto affected = jet::sql::executeChange(**db, sql);
            EXPECT_FALSE(affected.isOk()) << sql;
        }
    }
    expectFileSound(path, s.tables, s.created, {});

    std::set<uint32_t> dropped;
    {
        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        ASSERT_TRUE(db.isOk()) << db.error().description;
        dropped = treePages(**db, s.table, s.created);
        ASSERT_FALSE(dropped.empty());
        for (const auto& name : s.created) {
            jet::Status st = jet::dropIndex(**db, s.table, name);
            ASSERT_TRUE(st) << name << ": " << st.error().description;
        }
        // Every page of the dropped trees is free again.
        const auto free = jet::readUsageMap((*db)->pager(), *(*db)->format().descriptor, jet::usage_map::kGlobalMapPointer);
        const std::set<uint32_t> freePages(free.begin(), free.end());
        for (uint32_t p : dropped) EXPECT_TRUE(freePages.count(p)) << "page " << p << " was not given back";
    }
    expectFileSound(path, s.tables, {}, s.created);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

INSTANTIATE_TEST_SUITE_P(
    Files, IndexStatements,
    ::testing::Values(
        Scenario{"mdb/jet4/northwind.mdb",
                 {"CREATE INDEX CityDesc ON Customers (City DESC, CompanyName)",
                  "CREATE INDEX DateFreight ON Orders (OrderDate, Freight DESC)",
                  "CREATE UNIQUE INDEX ShipNameUnique ON Orders (ShipName, OrderID DESC) WITH IGNORE NULL",
                  "CREATE INDEX ShipRegion ON Orders (ShipRegion) WITH IGNORE NULL",
                  "DROP INDEX PrimaryKey ON [Order Details]",
                  "DROP INDEX CustomerID ON Orders",  // its tree stays for the relationship's index
                  "CREATE INDEX PK ON [Order Details] (ProductID DESC, OrderID) WITH PRIMARY"},
                 {"INSERT INTO Customers (CustomerID, CompanyName, City) VALUES ('ZZZZZ', 'Zeta', 'Aachen')",
                  "UPDATE Customers SET City = 'Zürich' WHERE CustomerID = 'ALFKI'",
                  "UPDATE Orders SET Freight = Freight + 1, ShipRegion = 'NRW' WHERE OrderID < 10300",
                  "DELETE FROM Orders WHERE OrderID = 11077",
                  "INSERT INTO [Order Details] (OrderID, ProductID, UnitPrice, Quantity, Discount) VALUES (10248, 1, 10, 1, 0)"},
                 {"INSERT INTO [Order Details] (OrderID, ProductID, UnitPrice, Quantity, Discount) VALUES (10248, 1, 10, 1, 0)",
                  "UPDATE [Order Details] SET OrderID = NULL WHERE OrderID = 10249"},
                 "Orders",
                 {"DateFreight", "ShipNameUnique", "ShipRegion"},
                 {"Customers", "Orders", "Order Details"}},
        Scenario{"mdb/japanese/satoron_satorun_Northwind_ja.mdb",
                 {"CREATE INDEX 誕生日氏名 ON 社員 (誕生日 DESC, 氏名)",
                  "CREATE UNIQUE INDEX 氏名一意 ON 社員 (氏名)",
                  "CREATE INDEX 在籍 ON 社員 (在籍支社, 社員コード DESC) WITH DISALLOW NULL"},
                 {"INSERT INTO 社員 (社員コード, フリガナ, 氏名, 在籍支社, 誕生日) VALUES (901, 'ヤマダ タロウ', '山田 太郎', '東京', #1970-01-02#)",
                  "INSERT INTO 社員 (社員コード, フリガナ, 氏名, 在籍支社, 誕生日) VALUES (902, 'スズキ ハナコ', '鈴木 花子', '大阪', #1985-12-31#)",
                  "UPDATE 社員 SET 氏名 = '佐藤 花子', フリガナ = 'サトウ ハナコ' WHERE 社員コード = 902",
                  "DELETE FROM 社員 WHERE 社員コード = 901"},
                 {"UPDATE 社員 SET 氏名 = '佐藤 花子' WHERE 社員コード = 105"},
                 "社員",
                 {"誕生日氏名", "氏名一意", "在籍"},
                 {"社員"}},
        Scenario{"mdb/jet3/indexTestV1997.mdb",
                 {"CREATE INDEX DataDesc ON Table1 (data DESC, otherfk1)",
                  "CREATE UNIQUE INDEX IdData ON Table1 (id, data) WITH DISALLOW NULL",
                  "CREATE INDEX OtherDesc ON Table1 (otherfk3 DESC)"},
                 {"INSERT INTO Table1 (id, otherfk1, otherfk2, data, otherfk3) VALUES (500, 1, 11, 'zebra', 7)",
                  "UPDATE Table1 SET data = 'aardvark' WHERE id = 1",
                  "DELETE FROM Table1 WHERE id = 2"},
                 {"INSERT INTO Table1 (id, otherfk1, otherfk2, data, otherfk3) VALUES (500, 1, 11, 'zebra', 8)"},
                 "Table1",
                 {"DataDesc", "IdData", "OtherDesc"},
                 {"Table1"}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return "File" + std::to_string(info.index); });

// Each refused statement on a fresh copy: Jet's message, and the file byte for byte as it was.
TEST(IndexStatements, RefusedStatementsLeaveTheFileAsItWas) {
    const std::string file = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string duplicate =
        "インデックス、主キー、またはリレーションシップで値が重複しているので、テーブルを変更できませんでした。"
        "重複する値のあるフィールドの値を変更するか、インデックスを削除してください。"
        "または重複する値を使用できるように再定義してください。";
    struct Case {
        const char* sql;
        std::string expected;
    };
    const Case cases[] = {
        {"CREATE UNIQUE INDEX UniqueCity ON Customers (City)", duplicate},
        {"CREATE INDEX RegionRequired ON Customers (Region) WITH DISALLOW NULL",
         "インデックスまたは主キーには Null 値を使用できません。"},
        {"CREATE INDEX SecondKey ON Customers (Region) WITH PRIMARY", "テーブル 'Customers' には既に主キーがあります。"},
        {"CREATE INDEX city ON Customers (Country)", "インデックス 'city' は既に存在します。"},
        {"CREATE INDEX Notes ON Employees (Notes)",
         "メモ型と OLE オブジェクト型のフィールド 'Notes' にはインデックスを作成できません。"},
        {"CREATE INDEX X ON Customers (NoSuchColumn)", "フィールド 'NoSuchColumn' が見つかりません。"},
        {"CREATE INDEX X ON NoSuchTable (City)",
         "Microsoft Jet データベース エンジンは、入力テーブルまたはクエリ 'NoSuchTable' を見つけられませんでした。 "
         "名前が存在すること、および名前が正しく入力されていることを確認してください。"},
        {"CREATE INDEX Wide ON Customers (City, Region, Country, Phone, Fax, Address, PostalCode, ContactName, "
         "ContactTitle, CompanyName, CustomerID)",
         "インデックス 'Wide' の列は 1 個から 10 個までです。"},
        {"DROP INDEX NoSuchIndex ON Customers", "インデックス 'NoSuchIndex' がテーブル 'Customers' にありません。"},
        {"DROP INDEX PrimaryKey ON Customers",
         "このインデックスまたはテーブルは、現在のインデックスであるか、リレーションシップで使用されているため削除できません。"},
        {"DROP INDEX PrimaryKey ON Orders",  // Order Details refer to it
         "このインデックスまたはテーブルは、現在のインデックスであるか、リレーションシップで使用されているため削除できません。"},
        {"DROP INDEX CustomersOrders ON Orders",
         "このインデックスまたはテーブルは、現在のインデックスであるか、リレーションシップで使用されているため削除できません。"},
    };
    for (const Case& c : cases) {
        const std::string path = qrnl::testdata::copyToTemp(file);
        const std::string before = dmltest::fileBytes(path);
        {
            auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
            ASSERT_TRUE(db.isOk());
            jet::Status s = runDefinition(**db, c.sql);
            ASSERT_FALSE(s.isOk()) << c.sql;
            EXPECT_EQ(s.error().description, c.expected) << c.sql;
        }
        EXPECT_TRUE(dmltest::fileBytes(path) == before) << c.sql << ": the file changed";
        EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
}

}  // namespace

namespace {

bool hasIndex(jet::Database& db, const std::string& table, const std::string& name) {
    auto def = db.tableDef(table);
    if (!def.isOk()) return false;
    for (const auto& l : def->logicalIndexes)
        if (l.name == name) return true;
    return false;
}

// A writer killed at a random moment of CREATE INDEX or DROP INDEX leaves the file as it was, byte
// for byte, or with the whole statement applied.
TEST(IndexStatements, KilledWritersLeaveTheIndexWhollyMadeOrNotAtAll) {
    const std::string file = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string path = qrnl::testdata::copyToTemp(file);
    const std::string create = "CREATE INDEX ShipTo ON Orders (ShipCountry, ShipCity DESC, ShipName)";
    std::mt19937 random(20261213);
    int toggled = 0, untouched = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string before = dmltest::fileBytes(path);
        bool present = false;
        long took = 0;
        {
            auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
            ASSERT_TRUE(db.isOk());
            present = hasIndex(**db, "Orders", "ShipTo");
        }
        {
            // How long the statement takes, on a scratch copy.
            const std::string scratch = path + ".scratch.mdb";
            std::filesystem::copy_file(path, scratch, std::filesystem::copy_options::overwrite_existing);
            auto db = jet::Database::open(scratch, "", jet::OpenMode::ReadWrite);
            ASSERT_TRUE(db.isOk());
            const auto started = std::chrono::steady_clock::now();
            ASSERT_TRUE(present ? jet::dropIndex(**db, "Orders", "ShipTo") : runDefinition(**db, create));
            took = long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count());
            db->reset();
            std::filesystem::remove(scratch);
        }
        std::uniform_int_distribution<long> when(0, took * 2 + 20000);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
            _exit(db.isOk() && (present ? jet::dropIndex(**db, "Orders", "ShipTo") : runDefinition(**db, create)) ? 0 : 1);
        }
        // Round 0 lets it finish and round 1 stops it at once, so both outcomes are always seen.
        if (round != 0) {
            if (round != 1) usleep(useconds_t(when(random)));
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);

        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);  // plays a leftover journal back
        ASSERT_TRUE(db.isOk()) << db.error().description;
        if (hasIndex(**db, "Orders", "ShipTo") == present) {
            db->reset();
            EXPECT_TRUE(dmltest::fileBytes(path) == before) << "the statement was undone, yet the file changed";
            ++untouched;
        } else {
            EXPECT_EQ(qrnl::writetest::checkProblems(**db), "");
            ++toggled;
        }
    }
    EXPECT_GT(toggled, 0);
    EXPECT_GT(untouched, 0);
    EXPECT_EQ(runQrnlCheck(path), "OK");
}

}  // namespace
