// CREATE TABLE and DROP TABLE on copies of files Access wrote: the new table reads back in every
// reader, takes rows in every column kind, and goes again leaving its pages free; refusals leave
// the file byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "jet/catalog/database.h"
#include "jet/pages/usage_map.h"
#include "jet/sql/definition_execute.h"
#include "support/oracles.h"
#include "write_rows_support.h"

namespace {

using qrnl::writetest::openWritable;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void run(jet::Database& db, const std::string& sql) {
    auto r = jet::sql::executeChange(db, sql);
    ASSERT_TRUE(r.isOk()) << sql << "\n" << (r.isOk() ? "" : r.error().description);
}

size_t freePageCount(jet::Database& db) {
    return jet::readUsageMap(db.pager(), *db.format().descriptor, jet::usage_map::kGlobalMapPointer).size();
}

struct FileCase {
    const char* file;
    bool jet4;
    const char* table;  // names and values the file's code page and sort order can hold
    const char* text;
};

class TableDefinitionFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(TableDefinitionFiles, CreatedTableHoldsRowsOfEveryKindAndDropsWithoutTrace) {
    QRNL_REQUIRE_TESTDATA(GetParam().file);
    std::string path = qrnl::testdata::copyToTemp(GetParam().file);
    const std::string text = GetParam().text;
    const std::string table = std::string("[") + GetParam().table + "]";
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        std::string decimal = GetParam().jet4 ? ", Amount DECIMAL(12,3)" : "";
        run(*db, "CREATE TABLE " + table + " (ID COUNTER CONSTRAINT PK PRIMARY KEY, Code VARCHAR(20) UNIQUE, "
                 "Note MEMO, Qty SHORT, Total LONG, Price CURRENCY, Ratio SINGLE, Score DOUBLE, Flag YESNO, "
                 "Stamp DATETIME, Small BYTE, Tag GUID, Raw BINARY(16), Blob LONGBINARY" + decimal + ")");
        for (int i = 1; i <= 300; ++i)
            run(*db, "INSERT INTO " + table + " (Code, Note, Qty, Total, Price, Ratio, Score, Flag, Stamp, Small) VALUES ('" +
                         text + std::to_string(i) + "', '" + std::string(size_t(i) * 7, 'm') + "', " +
                         std::to_string(i) + ", " + std::to_string(i * 1000) + ", " + std::to_string(i) +
                         ".25, 0.5, 1.5, " + (i % 2 ? "True" : "False") + ", #2024-01-02#, 7)");
        run(*db, "UPDATE " + table + " SET Note = Null WHERE Qty = 5");
        run(*db, "DELETE FROM " + table + " WHERE Qty > 290");
        auto def = db->tableDef(GetParam().table);
        ASSERT_TRUE(def.isOk());
        EXPECT_EQ(def->rowCount, 290u);
        ASSERT_NE(def->primaryKey(), nullptr);
        EXPECT_EQ(def->primaryKey()->name, "PK");
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
    auto exported = qrnl::oracles::mdbtoolsRead(path, GetParam().table);
    if (!exported.skipped) {
        EXPECT_TRUE(exported.ok) << exported.report;
        EXPECT_NE(exported.report.find(text + "290"), std::string::npos);
        EXPECT_EQ(exported.report.find(text + "291"), std::string::npos);
    }

    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        size_t freeBefore = freePageCount(*db);
        run(*db, "DROP TABLE " + table);
        EXPECT_EQ(db->catalog().find(GetParam().table), nullptr);
        EXPECT_GT(freePageCount(*db), freeBefore + 5);
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

INSTANTIATE_TEST_SUITE_P(Files, TableDefinitionFiles,
                         ::testing::Values(FileCase{"mdb/jet4/northwind.mdb", true, "New Table", "Code"},
                                           FileCase{"mdb/japanese/satoron_satorun_Northwind_ja.mdb", true, "新しい表",
                                                    "日本語ｶﾅ"},
                                           FileCase{"mdb/jet3/testV1997.mdb", false, "New Table", "Code"}));

class DropAccessTables : public ::testing::TestWithParam<const char*> {};

TEST_P(DropAccessTables, EveryTableGoesWithItsPages) {
    QRNL_REQUIRE_TESTDATA(GetParam());
    std::string path = qrnl::testdata::copyToTemp(GetParam());
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        std::vector<std::string> names;
        for (const auto* e : db->catalog().tables()) names.push_back(e->name);
        ASSERT_FALSE(names.empty());
        size_t freeBefore = freePageCount(*db);
        for (const auto& name : names) {
            run(*db, "DROP TABLE [" + name + "]");
            EXPECT_EQ(db->catalog().find(name), nullptr);
        }
        EXPECT_GT(freePageCount(*db), freeBefore + names.size());
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

INSTANTIATE_TEST_SUITE_P(Files, DropAccessTables,
                         ::testing::Values("mdb/jet4/testV2000.mdb", "mdb/jet4/testIndexPropertiesV2003.mdb",
                                           "mdb/jet3/testV1997.mdb", "mdb/jet3/overflowTestV1997.mdb"));

TEST(TableStatements, RefusalsLeaveTheFileAsItWas) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    std::string path = qrnl::testdata::copyToTemp("mdb/jet4/northwind.mdb");
    std::string before = bytesOf(path);
    struct Refusal {
        const char* sql;
        const char* message;
    };
    const Refusal refusals[] = {
        {"CREATE TABLE Customers (a LONG)", "テーブル 'Customers' は既に存在します。"},
        {"CREATE TABLE t (a TEXT(300))", "フィールド 'a' の定義が正しくありません。テキスト型のサイズは 1 から 255 までです。"},
        {"CREATE TABLE t (a LONG, A TEXT(5))", "フィールド 'A' がテーブル 't' に 2 回定義されています。"},
        {"CREATE TABLE t (a LONG PRIMARY KEY, b LONG PRIMARY KEY)", "テーブル 't' には既に主キーがあります。"},
        {"CREATE TABLE t (a LONG, CONSTRAINT k UNIQUE (b))", "制約 'k' のフィールド 'b' がテーブルにありません。"},
        {"CREATE TABLE t (a MEMO UNIQUE)", "メモ型と OLE オブジェクト型のフィールド 'a' にはインデックスを作成できません。"},
        {"DROP TABLE MSysObjects", "システム テーブル 'MSysObjects' は削除できません。"},
        {"DROP TABLE Nowhere", "テーブル 'Nowhere' が見つかりません。"},
        {"DROP TABLE Orders",
         "テーブル 'Orders' はリレーションシップ 'CustomersOrders' に含まれているため削除できません。先にリレーションシップを削除してください。"},
    };
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        for (const auto& r : refusals) {
            auto result = jet::sql::executeChange(*db, r.sql);
            ASSERT_FALSE(result.isOk()) << r.sql;
            EXPECT_EQ(result.error().description, r.message) << r.sql;
        }
    }
    EXPECT_TRUE(bytesOf(path) == before) << "the file changed";
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
