// The row store on its own: rows that cross Jet 3's 256-byte offset segments, pages filling up and
// the table's usage map growing from inline to bitmap pages, long values freed when replaced,
// refusals that leave the file untouched, and the lock file of a database another program has open.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "jet/pages/data_page.h"
#include "jet/pages/usage_map.h"
#include "jet/storage/lock_file.h"
#include "jet/write/statement.h"
#include "write_rows_support.h"

namespace {

using namespace qrnl::writetest;
using qrnl::testdata::copyToTemp;

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

jet::Status insertRows(jet::Database& db, const std::string& table, int firstSeed, int count) {
    return jet::runAtomically(db, [&]() -> jet::Status {
        auto w = jet::TableWriter::open(db, table);
        if (!w.isOk()) return w.error();
        for (int i = firstSeed; i < firstSeed + count; ++i) {
            Row row = sampleRow(db, (*w)->table(), i, 0);
            if (auto loc = (*w)->insertRow(row); !loc.isOk()) return loc.error();
        }
        return jet::Status::ok();
    });
}

std::vector<Row> rowsOf(jet::Database& db, const std::string& table) {
    std::vector<Row> rows;
    for (auto& [loc, row] : readRows(db, table)) rows.push_back(row);
    return rows;
}

// Jet 3 keeps one-byte column offsets and a jump table for each 256 bytes of the row.
TEST(RowStore, Jet3RowsLongerThan256BytesReadBackHereAndInMdbExport) {
    const std::string rel = "mdb/jet3/testV1997.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    const std::string path = copyToTemp(rel);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    auto before = rowsOf(*db, "Table2");
    jet::Status s = jet::runAtomically(*db, [&]() -> jet::Status {
        auto w = jet::TableWriter::open(*db, "Table2");
        if (!w.isOk()) return w.error();
        const auto& t = (*w)->table();
        // Rows of about 300, 700 and 1,500 bytes: one, two and several segment boundaries.
        for (size_t filled : {size_t(6), size_t(14), t.columns.size()}) {
            Row row(t.columns.size());
            for (size_t i = 0; i < filled && i < t.columns.size(); ++i)
                row[i] = jet::Value::text(std::to_string(filled) + std::string(filled == t.columns.size() ? 12 : 30 + i % 17, char('a' + i % 26)));
            if (auto loc = (*w)->insertRow(row); !loc.isOk()) return loc.error();
            before.push_back(row);
        }
        return jet::Status::ok();
    });
    ASSERT_TRUE(s) << s.error().description;
    db = openWritable(path);
    EXPECT_EQ(rowsOf(*db, "Table2"), before);
    if (haveMdbTools()) {
        EXPECT_EQ(mdbExportDifference(*db, path, "Table2"), "");
    }
    EXPECT_EQ(checkProblems(*db), "");
}

// Thousands of rows fill pages, and the table's inline usage map must give way to bitmap pages.
TEST(RowStore, ManyRowsFillNewPagesAndGrowTheUsageMap) {
    const std::string rel = "mdb/jet4/testV2000.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    const std::string path = copyToTemp(rel);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    auto before = rowsOf(*db, "Table1");
    std::vector<Row> written;
    // Rows of about 320 bytes: a dozen per page, so 7,000 rows need more pages than the inline
    // map's 512.
    jet::Status s = jet::runAtomically(*db, [&]() -> jet::Status {
        auto w = jet::TableWriter::open(*db, "Table1");
        if (!w.isOk()) return w.error();
        for (int i = 0; i < 7000; ++i) {
            Row row = sampleRow(*db, (*w)->table(), i, 0);
            row[0] = jet::Value::text("row " + std::to_string(i) + std::string(40, '.'));
            row[1] = jet::Value::text(std::string(100, char('a' + i % 26)));
            if (auto loc = (*w)->insertRow(row); !loc.isOk()) return loc.error();
            written.push_back(row);
        }
        return jet::Status::ok();
    });
    ASSERT_TRUE(s) << s.error().description;

    db = openWritable(path);
    auto rows = rowsOf(*db, "Table1");
    ASSERT_EQ(rows.size(), before.size() + written.size());
    EXPECT_TRUE(std::equal(written.begin(), written.end(), rows.end() - long(written.size())));
    auto def = db->tableDef("Table1");
    ASSERT_TRUE(def.isOk());
    EXPECT_EQ(def->rowCount, rows.size());
    EXPECT_GT(jet::readUsageMap(db->pager(), *db->format().descriptor, def->usedPagesPointer).size(), 512u);
    EXPECT_EQ(checkProblems(*db), "");
    if (haveMdbTools()) {
        EXPECT_EQ(mdbExportDifference(*db, path, "Table1"), "");
    }
}

// A statement that fails half-way leaves the file byte for byte as it was.
TEST(RowStore, AFailedStatementChangesNothing) {
    const std::string rel = "mdb/jet4/testV2000.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    const std::string path = copyToTemp(rel);
    const auto original = fileBytes(path);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    jet::Status s = jet::runAtomically(*db, [&]() -> jet::Status {
        auto w = jet::TableWriter::open(*db, "Table1");
        if (!w.isOk()) return w.error();
        for (int i = 0; i < 500; ++i) {
            Row row = sampleRow(*db, (*w)->table(), i, 0);
            if (auto loc = (*w)->insertRow(row); !loc.isOk()) return loc.error();
        }
        Row bad = sampleRow(*db, (*w)->table(), 1, 0);
        bad[0] = jet::Value::longInt(5);  // a number in a text column
        auto loc = (*w)->insertRow(bad);
        return loc.isOk() ? jet::Status::ok() : jet::Status(loc.error());
    });
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().number, jet::err::TypeMismatch);
    EXPECT_EQ(rowsOf(*db, "Table1").size(), 2u);  // what the file holds, not the abandoned rows
    db.reset();
    EXPECT_EQ(fileBytes(path), original);
}

TEST(RowStore, ValuesThatDoNotSuitTheColumnAreRefused) {
    const std::string rel = "mdb/jet3/testV1997.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    const std::string path = copyToTemp(rel);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    struct Case {
        size_t column;
        jet::Value value;
    };
    // Table1: A Text(50), ..., C Byte. The Jet 3 file's code page (1252) has no kanji.
    for (const Case& c : {Case{0, jet::Value::text(std::string(51, 'x'))}, Case{0, jet::Value::text("漢字")},
                          Case{2, jet::Value::text("1")}}) {
        jet::Status s = jet::runAtomically(*db, [&]() -> jet::Status {
            auto w = jet::TableWriter::open(*db, "Table1");
            if (!w.isOk()) return w.error();
            Row row((*w)->table().columns.size());
            row[c.column] = c.value;
            auto loc = (*w)->insertRow(row);
            return loc.isOk() ? jet::Status::ok() : jet::Status(loc.error());
        });
        EXPECT_FALSE(s) << "column " << c.column;
    }
    EXPECT_EQ(rowsOf(*db, "Table1").size(), 2u);
}

// Replacing a long memo and deleting rows gives their long-value rows back: writing the same
// values again and again does not make the file grow without end.
TEST(RowStore, ReplacedAndDeletedLongValuesAreFreed) {
    const std::string rel = "mdb/jet4/test2V2000.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    const std::string path = copyToTemp(rel);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    std::string table;
    for (const auto* e : db->catalog().tables()) {
        auto def = db->tableDef(e->name);
        if (!def.isOk() || !jet::TableWriter::open(*db, e->name).isOk()) continue;
        for (const auto& c : def->columns)
            if (c.type == jet::ColumnType::Memo) table = e->name;
        if (!table.empty()) break;
    }
    if (table.empty()) GTEST_SKIP() << "no writable table with a memo column in " << rel;
    auto cycle = [&](int seed) {
        return jet::runAtomically(*db, [&]() -> jet::Status {
            auto w = jet::TableWriter::open(*db, table);
            if (!w.isOk()) return w.error();
            Row row = sampleRow(*db, (*w)->table(), seed, 3000);
            auto loc = (*w)->insertRow(row);
            if (!loc.isOk()) return loc.error();
            Row bigger = sampleRow(*db, (*w)->table(), seed + 1, 4000);
            if (auto u = (*w)->updateRow(*loc, bigger); !u.isOk()) return u.error();
            return (*w)->deleteRow(*loc);
        });
    };
    jet::Status first = cycle(1);
    ASSERT_TRUE(first) << first.error().description;
    const uint32_t pagesAfterFirst = db->pager().pageCount();
    for (int i = 2; i < 20; ++i) ASSERT_TRUE(cycle(i));
    EXPECT_LE(db->pager().pageCount(), pagesAfterFirst + 2);
    EXPECT_EQ(checkProblems(*db), "");
}

// Page 1 row 0 marks the free pages of the whole file, and pages beyond its window count as
// free: every page we add must read as in use, also once the file outgrows the inline window
// (Northwind's covers 704 pages) and the map turns into bitmap pages.
TEST(RowStore, NewPagesAreMarkedInUseInTheGlobalMap) {
    const std::string rel = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    const std::string path = copyToTemp(rel);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    const uint32_t pagesBefore = db->pager().pageCount();
    const uint32_t kGlobalMap = 1u << 8;
    const auto freeBefore = jet::readUsageMap(db->pager(), *db->format().descriptor, kGlobalMap);
    jet::Status s = jet::runAtomically(*db, [&]() -> jet::Status {
        auto w = jet::TableWriter::open(*db, "Categories");
        if (!w.isOk()) return w.error();
        for (int i = 0; i < 40; ++i) {
            Row row = sampleRow(*db, (*w)->table(), 500 + i, 9000);  // a three-page OLE picture each
            if (auto loc = (*w)->insertRow(row); !loc.isOk()) return loc.error();
        }
        return jet::Status::ok();
    });
    ASSERT_TRUE(s) << s.error().description;
    db = openWritable(path);
    ASSERT_GT(db->pager().pageCount(), 704u);
    // Turning the map into bitmap pages calls no page free that was not free before: the pages
    // the old window did not cover read as in use.
    auto free = jet::readUsageMap(db->pager(), *db->format().descriptor, kGlobalMap);
    for (uint32_t page : free) {
        EXPECT_LT(page, pagesBefore) << "page " << page << " was added but reads as free";
        EXPECT_TRUE(std::count(freeBefore.begin(), freeBefore.end(), page)) << "page " << page << " now reads as free";
    }
    jet::PageRef page1 = db->pager().get(1);
    jet::DataPage rows(page1.view(), *db->format().descriptor);
    EXPECT_EQ(rows.rowBytes(rows.slot(0)).u8(0), 1) << "the map should now be a list of bitmap pages";
    EXPECT_EQ(checkProblems(*db), "");
}

TEST(RowStore, ReadOnlyDatabasesAreNotWritten) {
    const std::string rel = "mdb/jet4/testV2000.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    auto db = jet::Database::open(qrnl::testdata::path(rel));
    ASSERT_TRUE(db.isOk());
    bool ran = false;
    jet::Status s = jet::runAtomically(**db, [&] {
        ran = true;
        return jet::Status::ok();
    });
    EXPECT_FALSE(s);
    EXPECT_FALSE(ran);
}

// A program holding a lock on the .ldb (Access, through Samba or Wine) stops us; a lock file
// nobody holds is left over and does not.
TEST(LockFile, AnotherProgramsLockRefusesTheWriteAndAStaleFileDoesNot) {
    const std::string rel = "mdb/jet4/testV2000.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    const std::string path = copyToTemp(rel);
    const std::string ldb = jet::WriterLock::pathFor(path);
    EXPECT_EQ(ldb.substr(ldb.size() - 13), "testV2000.ldb");
    { std::ofstream(ldb) << "stale"; }
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(insertRows(*db, "Table1", 100, 1));
    EXPECT_TRUE(std::filesystem::exists(ldb));  // not ours to remove

    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = ::open(ldb.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x10000000;  // a byte range as Jet locks them
        lock.l_len = 1;
        char c = fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    const auto before = fileBytes(path);
    jet::Status s = insertRows(*db, "Table1", 200, 1);
    EXPECT_FALSE(s);
    if (!s) {
        EXPECT_NE(s.error().description.find("使用中"), std::string::npos) << s.error().description;
    }
    EXPECT_EQ(fileBytes(path), before);
    (void)!write(release[1], "x", 1);
    waitpid(child, nullptr, 0);
    s = insertRows(*db, "Table1", 300, 2);
    EXPECT_TRUE(s) << s.error().description;
}

TEST(LockFile, OurOwnLockFileIsRemovedAfterTheStatement) {
    const std::string rel = "mdb/jet4/testV2000.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    const std::string path = copyToTemp(rel);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    bool heldDuring = false;
    jet::Status s = jet::runAtomically(*db, [&] {
        heldDuring = std::filesystem::exists(jet::WriterLock::pathFor(path));
        return jet::Status::ok();
    });
    ASSERT_TRUE(s);
    EXPECT_TRUE(heldDuring);
    EXPECT_FALSE(std::filesystem::exists(jet::WriterLock::pathFor(path)));
}

}  // namespace
