// CREATE TABLE and DROP TABLE on copies of files Access wrote: the new table reads back in every
// reader, takes rows in every column kind, and goes again leaving its pages free; refusals leave
// the file byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "jet/catalog/database.h"
#include "jet/pages/usage_map.h"
#include "jet/sql/definition_execute.h"
#include "support/ddl_support.h"
#include "support/oracles.h"
#include "write_rows_support.h"

namespace {

using qrnl::ddltest::bytesOf;
using qrnl::ddltest::refusal;
using qrnl::ddltest::run;
using qrnl::writetest::openWritable;

// Counts the entries that readUsageMap returns for the global usage map; the tests read it before
// and after a drop, so a rise means the dropped table's pages were handed back.
size_t freePageCount(jet::Database& db) {
    return jet::readUsageMap(db.pager(), *db.format().descriptor, jet::usage_map::kGlobalMapPointer).size();
}

// One test database with the table name and text prefix used on it; jet4 decides whether a DECIMAL
// column is added and whether pages are 4096 or 2048 bytes.
struct FileCase {
    const char* file;
    bool jet4;
    const char* table;  // names and values the file's code page and sort order can hold
    const char* text;
};

class TableDefinitionFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(TableDefinitionFiles, CreatedTableHoldsRowsOfEveryKindAndDropsWithoutTrace) {
    QRNL_REQUIRE_TESTDATA(GetParam().file);
    // Every test works on a temporary copy, and the copy's directory is removed at the end, so the
    // shared test data never changes.
    std::string path = qrnl::testdata::copyToTemp(GetParam().file);
    const std::string text = GetParam().text;
    // Square brackets make names with spaces or non-Latin characters, such as New Table, one
    // identifier in the SQL.
    const std::string table = std::string("[") + GetParam().table + "]";
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        // Only Jet 4 files get the DECIMAL column; the Jet 3 case creates the table without
        // Amount.
        std::string decimal = GetParam().jet4 ? ", Amount DECIMAL(12,3)" : "";
        run(*db, "CREATE TABLE " + table + " (ID COUNTER CONSTRAINT PK PRIMARY KEY, Code VARCHAR(20) UNIQUE, "
                 "Note MEMO, Qty SHORT, Total LONG, Price CURRENCY, Ratio SINGLE, Score DOUBLE, Flag YESNO, "
                 "Stamp DATETIME, Small BYTE, Tag GUID, Raw BINARY(16), Blob LONGBINARY" + decimal + ")");
        // ID is a COUNTER and is left out, so it numbers itself; Tag, Raw, Blob and Amount stay
        // Null. Code is the text prefix plus i, so the UNIQUE index never sees a duplicate. Note
        // grows by 7 characters a row, from 7 at i=1 to 2100 at i=300. Odd rows get True and even
        // rows get False.
        for (int i = 1; i <= 300; ++i)
            run(*db, "INSERT INTO " + table + " (Code, Note, Qty, Total, Price, Ratio, Score, Flag, Stamp, Small) VALUES ('" +
                         text + std::to_string(i) + "', '" + std::string(size_t(i) * 7, 'm') + "', " +
                         std::to_string(i) + ", " + std::to_string(i * 1000) + ", " + std::to_string(i) +
                         ".25, 0.5, 1.5, " + (i % 2 ? "True" : "False") + ", #2024-01-02#, 7)");
        // Clears a single memo so a Null memo is among the rows that are read back.
        run(*db, "UPDATE " + table + " SET Note = Null WHERE Qty = 5");
        // Removes Qty 291 to 300, ten rows, which leaves the 290 rows checked below.
        run(*db, "DELETE FROM " + table + " WHERE Qty > 290");
        // tableDef takes the bare name, without the brackets used in the SQL.
        auto def = db->tableDef(GetParam().table);
        ASSERT_TRUE(def.isOk());
        EXPECT_EQ(def->rowCount, 290u);
        ASSERT_NE(def->primaryKey(), nullptr);
        EXPECT_EQ(def->primaryKey()->name, "PK");
        // An empty report from checkProblems is the passing case.
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    // The database object goes out of scope at the closing brace above, before qrnlcheck, the
    // oracles and mdbtools look at the file.
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
    auto exported = qrnl::oracles::mdbtoolsRead(path, GetParam().table);
    // The mdbtools checks run only when the export was not skipped.
    if (!exported.skipped) {
        EXPECT_TRUE(exported.ok) << exported.report;
        // Code290 is the last row kept and must be exported; Code291 was deleted and must not
        // appear.
        EXPECT_NE(exported.report.find(text + "290"), std::string::npos);
        EXPECT_EQ(exported.report.find(text + "291"), std::string::npos);
    }

    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        // The baseline is taken in the same session as the drop, so only the drop's effect is
        // measured.
        size_t freeBefore = freePageCount(*db);
        run(*db, "DROP TABLE " + table);
        EXPECT_EQ(db->catalog().find(GetParam().table), nullptr);
        // At least six pages must come back for a table of 290 rows with memos and two indexes.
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

// Runs over whole files and drops every user table that Access put in them.
class DropAccessTables : public ::testing::TestWithParam<const char*> {};

TEST_P(DropAccessTables, EveryTableGoesWithItsPages) {
    QRNL_REQUIRE_TESTDATA(GetParam());
    std::string path = qrnl::testdata::copyToTemp(GetParam());
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        std::vector<std::string> names;
        // The names are copied out before any drop, so the loop does not walk the catalog while
        // the drops change it.
        for (const auto* e : db->catalog().tables()) names.push_back(e->name);
        ASSERT_FALSE(names.empty());
        size_t freeBefore = freePageCount(*db);
        for (const auto& name : names) {
            run(*db, "DROP TABLE [" + name + "]");
            EXPECT_EQ(db->catalog().find(name), nullptr);
        }
        // The count must grow by more than one page per table overall; for example, four tables
        // need at least five more free pages.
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

// Walks both strings in steps of pageSize up to the longer length. A step counts when it lies past
// the end of either string or its bytes differ, and compare clamps the last partial page. For
// example, two files that match on their first three pages, one with three pages and one with
// four, give 1.
size_t pagesThatDiffer(const std::string& a, const std::string& b, size_t pageSize) {
    size_t differ = 0;
    for (size_t at = 0; at < std::max(a.size(), b.size()); at += pageSize)
        if (at >= a.size() || at >= b.size() || a.compare(at, pageSize, b, at, pageSize) != 0) ++differ;
    return differ;
}

// Dropping a table touches only the maps and the catalog, not the pages it gives back; those keep
// their old bytes, and a table made and filled the same way later (each step its own session, as
// separate qrnl runs are) takes them again instead of growing the file.
class DropThenRefill : public ::testing::TestWithParam<FileCase> {};

TEST_P(DropThenRefill, TheNextTableTakesTheDroppedPagesWithoutTheFileGrowing) {
    QRNL_REQUIRE_TESTDATA(GetParam().file);
    const std::string path = qrnl::testdata::copyToTemp(GetParam().file);
    const std::string table = std::string("[") + GetParam().table + "]";
    const std::string text = GetParam().text;
    // Each call opens its own session, creates the table with a second index on Code, and copies
    // the 400 Seed rows four times. Each block shifts ID by block*100000 (block 3 gives 300001 to
    // 300400), so the primary key never repeats; that makes 1600 rows.
    auto createAndFill = [&](const std::string& name) {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        run(*db, "CREATE TABLE " + name + " (ID LONG CONSTRAINT PK PRIMARY KEY, Code TEXT(40), Note MEMO, Amount DOUBLE)");
        run(*db, "CREATE INDEX ByCode ON " + name + " (Code)");
        for (int block = 0; block < 4; ++block) {
            run(*db, "INSERT INTO " + name + " (ID, Code, Note, Amount) SELECT " + std::to_string(block * 100000) +
                         " + ID, '" + text + "' & ID, String(400, 'n') & ID, ID / 7 FROM Seed");
        }
    };
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        // Seed is written in its own session before the measured table, so its pages are already
        // in the file when the filled snapshot is taken.
        run(*db, "CREATE TABLE Seed (ID LONG)");
        for (int i = 1; i <= 400; ++i) run(*db, "INSERT INTO Seed VALUES (" + std::to_string(i) + ")");
    }
    createAndFill(table);
    const std::string filled = bytesOf(path);
    const size_t pageSize = GetParam().jet4 ? 4096 : 2048;
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        run(*db, "DROP TABLE " + table);
    }
    const std::string dropped = bytesOf(path);
    // Dropping a table must neither truncate nor extend the file.
    EXPECT_EQ(dropped.size(), filled.size());
    // A changed page is allowed only for the maps and the catalog; writing over each freed page
    // would exceed 12.
    EXPECT_LE(pagesThatDiffer(filled, dropped, pageSize), 12u) << "the freed pages themselves were written";
    // This keeps the 12-page bound meaningful: the filled file must span more than 100 pages.
    EXPECT_GT(filled.size() / pageSize, 100u);
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");

    // If the file stays at the filled size, the second table of the same shape fitted entirely
    // into the pages the drop freed.
    createAndFill("[Refilled]");
    EXPECT_EQ(std::filesystem::file_size(path), filled.size()) << "the dropped table's pages were not taken again";
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        auto def = db->tableDef("Refilled");
        ASSERT_TRUE(def.isOk());
        // 4 blocks × 400 Seed rows.
        EXPECT_EQ(def->rowCount, 1600u);
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
    auto exported = qrnl::oracles::mdbtoolsRead(path, "Refilled");
    if (!exported.skipped) {
        EXPECT_TRUE(exported.ok) << exported.report;
        // Code400 comes from the largest Seed ID, and the memo check looks for 400 n's followed by
        // 399, a full Note value.
        EXPECT_NE(exported.report.find(text + "400"), std::string::npos);
        EXPECT_NE(exported.report.find(std::string(400, 'n') + "399"), std::string::npos);
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

INSTANTIATE_TEST_SUITE_P(Files, DropThenRefill,
                         ::testing::Values(FileCase{"mdb/jet4/northwind.mdb", true, "Filled", "Code"},
                                           FileCase{"mdb/japanese/satoron_satorun_Northwind_ja.mdb", true, "表",
                                                    "日本語ｶﾅ"},
                                           FileCase{"mdb/jet3/testV1997.mdb", false, "Filled", "Code"}));

TEST(TableStatements, RefusalsLeaveTheFileAsItWas) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    std::string path = qrnl::testdata::copyToTemp("mdb/jet4/northwind.mdb");
    std::string before = bytesOf(path);
    struct Refusal {
        const char* sql;
        const char* message;
    };
    // Each statement is paired with the exact description its error must carry.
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
        // All refusals run in one session, and the file is compared once at the end, so a partial
        // write by any of them shows up.
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        for (const auto& r : refusals) {
            auto result = jet::sql::executeChange(*db, r.sql);
            ASSERT_FALSE(result.isOk()) << r.sql;
            EXPECT_EQ(result.error().description, r.message) << r.sql;
        }
    }
    // The comparison is whole-file and byte for byte, so even a change to a single map page fails
    // the test.
    EXPECT_TRUE(bytesOf(path) == before) << "the file changed";
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace

namespace {

TEST(SelectInto, CopiesTheQueryIntoANewTableAndRefusesAnExistingOne) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    std::string path = qrnl::testdata::copyToTemp("mdb/jet4/northwind.mdb");
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        // SELECT INTO copies every Orders column, adds the computed Doubled, and returns the
        // number of rows it wrote.
        auto copied = jet::sql::executeChange(
            *db, "SELECT o.*, o.Freight * 2 AS Doubled INTO [受注の控え] FROM Orders AS o WHERE o.Freight > 100");
        ASSERT_TRUE(copied.isOk()) << copied.error().description;
        EXPECT_GT(*copied, 10);
        auto def = db->tableDef("受注の控え");
        ASSERT_TRUE(def.isOk());
        // The count the statement returned must equal the row count stored for the new table.
        EXPECT_EQ(int64_t(def->rowCount), *copied);
        // Once the table exists, a second SELECT INTO with the same name must be refused.
        auto again = jet::sql::executeChange(*db, "SELECT * INTO [受注の控え] FROM Orders");
        ASSERT_FALSE(again.isOk());
        EXPECT_EQ(again.error().description, "テーブル '受注の控え' は既に存在します。");
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace

namespace {

TEST(TableStatements, NotNullDefaultAndReferencesBecomeTheColumnsRules) {
    QRNL_REQUIRE_TESTDATA("mdb/japanese/satoron_satorun_Northwind_ja.mdb");
    std::string path = qrnl::testdata::copyToTemp("mdb/japanese/satoron_satorun_Northwind_ja.mdb");
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        run(*db, "CREATE TABLE [親] (ID LONG PRIMARY KEY)");
        run(*db, "CREATE TABLE [規則] (ID COUNTER PRIMARY KEY, Code TEXT(10) NOT NULL, Note TEXT(20) DEFAULT 'なし', "
                 "Amount CURRENCY DEFAULT 0, P LONG REFERENCES [親] (ID))");
        run(*db, "INSERT INTO [親] VALUES (1)");
        run(*db, "INSERT INTO [規則] (Code, P) VALUES ('a', 1)");
        // Leaves out Code, which is NOT NULL, so the row must not be accepted.
        EXPECT_NE(refusal(*db, "INSERT INTO [規則] (Note) VALUES ('x')"), "(accepted)");
        // P references the parent table, which holds only ID 1, so P = 2 has no matching parent
        // row.
        EXPECT_NE(refusal(*db, "INSERT INTO [規則] (Code, P) VALUES ('b', 2)"), "(accepted)");
        // The table already holds a row, so a NOT NULL column with no default is refused with this
        // exact text.
        EXPECT_EQ(refusal(*db, "ALTER TABLE [規則] ADD COLUMN Extra LONG NOT NULL"),
                  "テーブル '規則' にはレコードがあるため、NOT NULL のフィールド 'Extra' は追加できません。");
        // Extra2 gets DEFAULT 5. The existing row keeps Null (shown as "-"), and only the row
        // inserted next takes the 5.
        run(*db, "ALTER TABLE [規則] ADD COLUMN Extra2 LONG DEFAULT 5");
        run(*db, "INSERT INTO [規則] (Code) VALUES ('c')");
        auto def = db->tableDef("規則");
        ASSERT_TRUE(def.isOk());
        int note = def->findColumn("Note"), amount = def->findColumn("Amount"), extra = def->findColumn("Extra2");
        std::vector<std::string> seen;
        for (const auto& [loc, row] : qrnl::writetest::readRows(*db, "規則"))
            seen.push_back(row[size_t(note)].asText() + "/" + std::to_string(row[size_t(amount)].asCurrency().scaled) +
                           "/" + (row[size_t(extra)].isNull() ? "-" : std::to_string(row[size_t(extra)].asLong())));
        // The rows are sorted before comparing, so the test does not depend on the order in which
        // readRows returns them.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<std::string>{"なし/0/-", "なし/0/5"}));
        // Drops a column that has a default, then checks that the file still has no problems.
        run(*db, "ALTER TABLE [規則] DROP COLUMN Note");
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
