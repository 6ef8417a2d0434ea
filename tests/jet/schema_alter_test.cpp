// ALTER TABLE on copies of files Access wrote: columns added and dropped under existing rows,
// keys and relationships added over the rows there and enforced afterwards, constraints dropped;
// every step read back by our check, Jackcess and mdbtools, every refusal leaving the file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "jet/catalog/database.h"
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

std::string refusal(jet::Database& db, const std::string& sql) {
    auto r = jet::sql::executeChange(db, sql);
    return r.isOk() ? "(accepted)" : r.error().description;
}

void expectSound(const std::string& path) {
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
}

struct FileCase {
    const char* file;
    const char* text;  // text the file's code page and sort order hold
};

class AlterFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(AlterFiles, ColumnsKeysAndRelationshipsChangeUnderExistingRows) {
    QRNL_REQUIRE_TESTDATA(GetParam().file);
    std::string path = qrnl::testdata::copyToTemp(GetParam().file);
    const std::string text = GetParam().text;
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        run(*db, "CREATE TABLE Parent (ID LONG CONSTRAINT PK PRIMARY KEY, Name TEXT(40))");
        run(*db, "CREATE TABLE Child (ID COUNTER PRIMARY KEY, ParentID LONG, Note MEMO)");
        for (int i = 1; i <= 120; ++i) {
            run(*db, "INSERT INTO Parent VALUES (" + std::to_string(i) + ", '" + text + std::to_string(i) + "')");
            run(*db, "INSERT INTO Child (ParentID, Note) VALUES (" + std::to_string(i % 40 + 1) + ", '" +
                         std::string(size_t(i) * 30, 'n') + "')");
        }
        run(*db, "ALTER TABLE Parent ADD COLUMN Extra TEXT(30)");
        run(*db, "ALTER TABLE Parent ADD Amount CURRENCY");
        run(*db, "ALTER TABLE Parent ADD COLUMN Remarks MEMO");
        run(*db, "UPDATE Parent SET Extra = '" + text + "', Amount = 12.5, Remarks = 'r' WHERE ID <= 10");
        run(*db, "ALTER TABLE Parent ADD CONSTRAINT NameKey UNIQUE (Name)");
        run(*db, "ALTER TABLE Child ADD CONSTRAINT ParentChild FOREIGN KEY (ParentID) REFERENCES Parent (ID) "
                 "ON UPDATE CASCADE ON DELETE CASCADE");
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    expectSound(path);
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        // Enforced and cascading as a relationship Access made.
        EXPECT_NE(refusal(*db, "INSERT INTO Child (ParentID) VALUES (999)"), "(accepted)");
        EXPECT_NE(refusal(*db, "INSERT INTO Parent (ID, Name) VALUES (500, '" + text + "1')"), "(accepted)");
        run(*db, "DELETE FROM Parent WHERE ID = 1");
        run(*db, "UPDATE Parent SET ID = 1000 WHERE ID = 2");
        auto def = db->tableDef("Child");
        ASSERT_TRUE(def.isOk());
        EXPECT_EQ(def->rowCount, 117u);  // the three children of parent 1 went with it
        run(*db, "ALTER TABLE Child DROP COLUMN Note");
        EXPECT_EQ(refusal(*db, "ALTER TABLE Child DROP COLUMN ParentID"),
                  "フィールド 'ParentID' はインデックス 'ParentChild' の一部なので削除できません。先にインデックスを削除してください。");
        EXPECT_EQ(refusal(*db, "ALTER TABLE Parent DROP CONSTRAINT PK"),
                  "インデックス 'PK' はリレーションシップ 'ParentChild' で使われているため削除できません。");
        run(*db, "ALTER TABLE Child DROP CONSTRAINT ParentChild");
        run(*db, "INSERT INTO Child (ParentID) VALUES (999)");
        run(*db, "ALTER TABLE Parent DROP CONSTRAINT NameKey");
        run(*db, "ALTER TABLE Parent DROP COLUMN Remarks");
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    expectSound(path);
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        EXPECT_EQ(refusal(*db, "ALTER TABLE Child ADD CONSTRAINT Again FOREIGN KEY (ParentID) REFERENCES Parent"),
                  "テーブル 'Child' にテーブル 'Parent' の対応するレコードがないレコードがあるため、リレーションシップ 'Again' を作成できません。");
        run(*db, "DELETE FROM Child WHERE ParentID = 999");
        run(*db, "ALTER TABLE Child ADD CONSTRAINT Again FOREIGN KEY (ParentID) REFERENCES Parent");
    }
    std::string before = bytesOf(path);
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        EXPECT_EQ(refusal(*db, "ALTER TABLE Parent DROP CONSTRAINT PK"),
                  "インデックス 'PK' はリレーションシップ 'Again' で使われているため削除できません。");
        EXPECT_EQ(refusal(*db, "ALTER TABLE Child ADD CONSTRAINT K2 PRIMARY KEY (ParentID)"),
                  "テーブル 'Child' には既に主キーがあります。");
    }
    EXPECT_TRUE(bytesOf(path) == before) << "the file changed";
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        run(*db, "ALTER TABLE Parent DROP CONSTRAINT PK CASCADE");
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    expectSound(path);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

INSTANTIATE_TEST_SUITE_P(Files, AlterFiles,
                         ::testing::Values(FileCase{"mdb/jet4/northwind.mdb", "Name"},
                                           FileCase{"mdb/japanese/satoron_satorun_Northwind_ja.mdb", "名前ｶﾅ"},
                                           FileCase{"mdb/jet3/testV1997.mdb", "Name"}));

TEST(AlterRefusals, OrphanRowsAndDuplicatesStopTheStatementAndLeaveTheFile) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    std::string path = qrnl::testdata::copyToTemp("mdb/jet4/northwind.mdb");
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        run(*db, "CREATE TABLE P (ID LONG PRIMARY KEY)");
        run(*db, "CREATE TABLE C (PID LONG, Code TEXT(5))");
        run(*db, "INSERT INTO P VALUES (1)");
        run(*db, "INSERT INTO C VALUES (1, 'a')");
        run(*db, "INSERT INTO C VALUES (2, 'a')");
    }
    std::string before = bytesOf(path);
    struct Refusal {
        const char* sql;
        const char* message;
    };
    const Refusal refusals[] = {
        {"ALTER TABLE C ADD CONSTRAINT F FOREIGN KEY (PID) REFERENCES P (ID)",
         "テーブル 'C' にテーブル 'P' の対応するレコードがないレコードがあるため、リレーションシップ 'F' を作成できません。"},
        {"ALTER TABLE C ADD CONSTRAINT U UNIQUE (Code)", nullptr},
        {"ALTER TABLE C ADD CONSTRAINT F FOREIGN KEY (Code) REFERENCES P (ID)",
         "リレーションシップ 'F' のフィールド 'Code' と 'ID' のデータ型が一致しません。"},
        {"ALTER TABLE P ADD CONSTRAINT F FOREIGN KEY (ID) REFERENCES C (PID)",
         "参照先のテーブル 'C' には、フィールド (PID) の主キーまたは一意インデックスがありません。"},
        {"ALTER TABLE C ADD COLUMN Code LONG", "フィールド 'Code' は既にテーブル 'C' にあります。"},
        {"ALTER TABLE C DROP COLUMN Nothing", "フィールド 'Nothing' がテーブル 'C' にありません。"},
        {"ALTER TABLE C DROP CONSTRAINT Nothing", "制約 'Nothing' がテーブル 'C' にありません。"},
        {"ALTER TABLE MSysObjects ADD COLUMN X LONG", "システム テーブル 'MSysObjects' は変更できません。"},
    };
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        for (const auto& r : refusals) {
            std::string message = refusal(*db, r.sql);
            if (r.message) EXPECT_EQ(message, r.message) << r.sql;
            else EXPECT_NE(message, "(accepted)") << r.sql;  // the engine's duplicate-key error
        }
    }
    EXPECT_TRUE(bytesOf(path) == before) << "the file changed";
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
