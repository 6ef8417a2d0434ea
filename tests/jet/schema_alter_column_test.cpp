// ALTER TABLE … ALTER COLUMN on copies of files Access wrote: every row's value converted into
// the new type, indexes over the column following it, long values of a memo turned to text given
// back; refusals name the row and value and leave the file as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "jet/catalog/database.h"
#include "jet/sql/definition_execute.h"
#include "support/ddl_support.h"
#include "support/oracles.h"
#include "write_dml_support.h"
#include "write_rows_support.h"

namespace {

using qrnl::ddltest::bytesOf;
using qrnl::ddltest::refusal;
using qrnl::ddltest::run;
using qrnl::writetest::openWritable;

void expectSound(const std::string& path, const std::string& table) {
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
    if (qrnl::writetest::haveMdbTools()) {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        EXPECT_EQ(qrnl::writetest::mdbExportDifference(*db, path, table), "");
    }
}

// The stored type and length of each column, in the order our reader gives them.
std::string columnsOf(jet::Database& db, const std::string& table) {
    auto def = db.tableDef(table);
    if (!def.isOk()) return def.error().description;
    std::string out;
    for (const auto& c : def->columns)
        out += c.name + ":" + std::to_string(int(c.type)) + "/" + std::to_string(c.length) + " ";
    return out;
}

struct FileCase {
    const char* file;
    const char* text;  // text the file's code page and sort order hold
};

class AlterColumnFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(AlterColumnFiles, ValuesConvertAndIndexesFollowTheChangedColumns) {
    QRNL_REQUIRE_TESTDATA(GetParam().file);
    std::string path = qrnl::testdata::copyToTemp(GetParam().file);
    const std::string text = GetParam().text;  // four characters
    constexpr int kRows = 150;
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        run(*db, "CREATE TABLE T (ID LONG CONSTRAINT PK PRIMARY KEY, Code TEXT(10), Qty TEXT(8), Price DOUBLE, "
                 "Note MEMO, Flag LONG)");
        run(*db, "CREATE INDEX ByCode ON T (Code)");
        run(*db, "CREATE UNIQUE INDEX ByQty ON T (Qty, ID DESC)");
        for (int i = 1; i <= kRows; ++i) {
            std::string n = std::to_string(i);
            run(*db, "INSERT INTO T VALUES (" + n + ", '" + text + n + "', '" + std::to_string(1000 - i) + "', " + n +
                         ".25, '" + std::string(size_t(i % 5) * 60, 'm') + text + "', " + (i % 3 ? "1" : "0") + ")");
        }
        run(*db, "ALTER TABLE T ALTER COLUMN Qty LONG");
        run(*db, "ALTER TABLE T ALTER COLUMN Code TEXT(40)");
        run(*db, "ALTER TABLE T ALTER COLUMN Price CURRENCY");
        run(*db, "ALTER TABLE T ALTER COLUMN Note TEXT(255)");
        run(*db, "ALTER TABLE T ALTER COLUMN Flag BIT NOT NULL");
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
        // The changed columns are new ones: after the others in column-number order.
        EXPECT_EQ(columnsOf(*db, "T"), "ID:4/4 Qty:4/4 Code:10/" + std::string(db->format().version ==
                                                                                      jet::JetVersion::Jet4 ? "80" : "40") +
                                          " Price:5/8 Note:10/" + (db->format().version == jet::JetVersion::Jet4 ? "510" : "255") +
                                          " Flag:1/1 ");
    }
    expectSound(path, "T");
    using dmltest::query;
    // Note held (ID % 5) * 60 letters and the four characters of `text`.
    EXPECT_EQ(query(path, "SELECT ID, Qty, Code, Price, Len(Note), Flag FROM T WHERE ID IN (3, 7) ORDER BY ID"),
              "3,997," + text + "3,3.25,184,False | 7,993," + text + "7,7.25,124,True");
    // The rebuilt index orders by number now, not by text.
    EXPECT_EQ(query(path, "SELECT TOP 3 Qty FROM T WHERE Qty > 995 ORDER BY Qty"), "996 | 997 | 998");
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        run(*db, "ALTER TABLE T ALTER COLUMN Qty TEXT(5)");
        run(*db, "INSERT INTO T (ID, Code, Qty, Flag) VALUES (1000, 'x', '1', True)");
        EXPECT_EQ(refusal(*db, "INSERT INTO T (ID, Code, Qty) VALUES (1001, 'x', '123456')"),
                  "フィールドのサイズが小さすぎるため、追加しようとしたデータを格納できません。追加するデータの量を減らしてください。");
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    expectSound(path, "T");
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

INSTANTIATE_TEST_SUITE_P(Files, AlterColumnFiles,
                         ::testing::Values(FileCase{"mdb/jet4/northwind.mdb", "Name"},
                                           FileCase{"mdb/japanese/satoron_satorun_Northwind_ja.mdb", "名前ｶﾅ"},
                                           FileCase{"mdb/jet3/testV1997.mdb", "Name"}));

TEST(AlterColumnRefusals, ValuesThatDoNotFitAndColumnsJetKeepsStopTheStatementAndLeaveTheFile) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    std::string path = qrnl::testdata::copyToTemp("mdb/jet4/northwind.mdb");
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        run(*db, "CREATE TABLE P (ID LONG PRIMARY KEY, Name TEXT(20))");
        run(*db, "CREATE TABLE C (PID LONG REFERENCES P (ID), Code TEXT(10), Big LONG, Memo1 MEMO, Maybe LONG)");
        run(*db, "CREATE INDEX ByCode ON C (Code)");
        run(*db, "INSERT INTO P VALUES (1, 'one')");
        run(*db, "INSERT INTO C VALUES (1, '12', 7, 'm', 1)");
        run(*db, "INSERT INTO C VALUES (1, 'abc', 300, 'm', NULL)");
    }
    std::string before = bytesOf(path);
    struct Refusal {
        const char* sql;
        const char* message;
    };
    const Refusal refusals[] = {
        {"ALTER TABLE C ALTER COLUMN Code LONG",
         "抽出条件でデータ型が一致しません。（フィールド 'Code' の 2 番目のレコードの値 'abc'）"},
        {"ALTER TABLE C ALTER COLUMN Code TEXT(2)",
         "フィールドのサイズが小さすぎるため、追加しようとしたデータを格納できません。追加するデータの量を減らしてください。"
         "（フィールド 'Code' の 2 番目のレコードの値 'abc'）"},
        {"ALTER TABLE C ALTER COLUMN Big BYTE",
         "数値フィールドでオーバーフローが発生しました。（フィールド 'Big' の 2 番目のレコードの値 '300'）"},
        {"ALTER TABLE C ALTER COLUMN Maybe LONG NOT NULL",
         "フィールド 'C.Maybe' には値が必要です。このフィールドに値を入力してください。（フィールド 'Maybe' の 2 番目のレコードの値 Null）"},
        {"ALTER TABLE C ALTER COLUMN PID DOUBLE",
         "フィールド 'PID' は 1 つ以上のリレーションシップの一部なので、データ型またはサイズを変更できません。"
         "先にリレーションシップを削除してください。"},
        {"ALTER TABLE P ALTER COLUMN ID TEXT(10)",
         "フィールド 'ID' は 1 つ以上のリレーションシップの一部なので、データ型またはサイズを変更できません。"
         "先にリレーションシップを削除してください。"},
        {"ALTER TABLE C ALTER COLUMN Code MEMO",
         "フィールド 'Code' はインデックス 'ByCode' の一部なので、メモ型や OLE オブジェクト型には変更できません。"},
        {"ALTER TABLE C ALTER COLUMN Big COUNTER",
         "テーブル 'C' にはレコードがあるため、フィールド 'Big' をオートナンバー型に変更できません。"},
        {"ALTER TABLE C ALTER COLUMN Nothing LONG", "フィールド 'Nothing' がテーブル 'C' にありません。"},
        {"ALTER TABLE C ALTER COLUMN Big TEXT(300)",
         "フィールド 'Big' の定義が正しくありません。テキスト型のサイズは 1 から 255 までです。"},
    };
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        for (const auto& r : refusals) EXPECT_EQ(refusal(*db, r.sql), r.message) << r.sql;
    }
    EXPECT_TRUE(bytesOf(path) == before) << "the file changed";
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
