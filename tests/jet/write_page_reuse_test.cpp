// Pages a table gives up (data pages emptied by deletes, long-value pages of freed memos and OLE
// values) go back to the database and are used again, so a file that sees the same inserts and
// deletes over and over stops growing. A page is only reused when the global map marks it free
// and no table, index or map of the file still uses it; a rolled-back statement takes its reused
// pages back with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "jet/pages/usage_map.h"
#include "jet/pages/page_allocator.h"
#include "jet/write/statement.h"
#include "write_dml_support.h"
#include "write_rows_support.h"

namespace {

using namespace qrnl::writetest;

uintmax_t fileSize(const std::string& path) { return std::filesystem::file_size(path); }

// Inserts `count` sample rows, seeds from `firstSeed`, as one statement.
jet::Status insertRows(jet::Database& db, const std::string& table, int firstSeed, int count, size_t longSize) {
    return jet::runAtomically(db, [&]() -> jet::Status {
        auto w = jet::TableWriter::open(db, table);
        if (!w.isOk()) return w.error();
        for (int seed = firstSeed; seed < firstSeed + count; ++seed) {
            Row row = sampleRow(db, (*w)->table(), seed, longSize);
            if (auto loc = (*w)->insertRow(row); !loc.isOk()) return loc.error();
        }
        return jet::Status::ok();
    });
}

size_t rowCount(jet::Database& db, const std::string& table) { return readRows(db, table).size(); }

// Pages whose bookkeeping is wrong: used by a table, a long-value column or an index tree while
// the global map marks them free (the next allocation could hand them out a second time), or
// added from `firstNewPage` on and blank while the map marks them in use (given up, but never to
// be used again; Access files have such pages of their own).
std::string pageBookkeepingProblems(jet::Database& db, uint32_t firstNewPage) {
    const jet::FormatDescriptor& f = *db.format().descriptor;
    std::set<uint32_t> free;
    for (uint32_t page : jet::readUsageMap(db.pager(), f, 1u << 8)) free.insert(page);
    std::string problems;
    for (uint32_t page = firstNewPage; page < db.pager().pageCount(); ++page) {
        jet::PageRef ref = db.pager().get(page);
        if (!free.count(page) && std::all_of(ref.data(), ref.data() + ref.size(), [](uint8_t b) { return b == 0; }))
            problems += "blank page " + std::to_string(page) + " is not free\n";
    }
    auto checkPages = [&](const std::string& owner, const std::vector<uint32_t>& pages) {
        for (uint32_t page : pages)
            if (free.count(page)) problems += owner + ": page " + std::to_string(page) + "\n";
    };
    for (const jet::CatalogEntry* e : db.catalog().tables(true)) {
        auto def = db.tableDef(e->name);
        if (!def.isOk()) continue;
        checkPages(e->name, jet::readUsageMap(db.pager(), f, def->usedPagesPointer));
        for (const auto& lv : def->longValueMaps)
            if (lv.usedPagesPointer) checkPages(e->name + " long values", jet::readUsageMap(db.pager(), f, lv.usedPagesPointer));
        auto indexes = jet::index::checkTable(db, *def);
        if (!indexes.isOk()) continue;
        for (const auto& ix : indexes->indexes)
            for (uint32_t page : ix.pages)
                if (free.count(page)) problems += e->name + " [" + ix.name + "]: page " + std::to_string(page) + "\n";
    }
    return problems;
}

struct ChurnCase {
    const char* file;
    const char* table;
    const char* deleteInserted;  // removes exactly the rows the rounds insert
    size_t longSize;             // memo/OLE size: big enough for long-value pages of their own
    int rows;
};

class PageReuse : public ::testing::TestWithParam<ChurnCase> {};

TEST_P(PageReuse, RepeatedInsertsAndDeletesStopGrowingTheFile) {
    const ChurnCase& c = GetParam();
    QRNL_REQUIRE_TESTDATA(c.file);
    const std::string path = qrnl::testdata::copyToTemp(c.file);
    const uintmax_t originalSize = fileSize(path);
    std::vector<uintmax_t> sizes;
    size_t originalRows = 0;
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        originalRows = rowCount(*db, c.table);
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            jet::Status s = insertRows(*db, c.table, 1000 + round * c.rows, c.rows, c.longSize);
            ASSERT_TRUE(s) << s.error().description;
            auto deleted = jet::sql::executeRowStatement(*db, c.deleteInserted);
            ASSERT_TRUE(deleted.isOk()) << deleted.error().description;
            EXPECT_EQ(*deleted, c.rows);
            sizes.push_back(fileSize(path));
        }
        EXPECT_EQ(rowCount(*db, c.table), originalRows);
        EXPECT_EQ(pageBookkeepingProblems(*db, uint32_t(originalSize / db->pager().pageSize())), "");
        // A page that keeps live rows keeps the slots of the deleted ones too, so it takes fewer
        // new rows each round until its slots run out: a later round may still add a page, then
        // nothing grows.
        const uintmax_t pageSize = db->pager().pageSize();
        EXPECT_LE(sizes.back() - sizes[0], 2 * pageSize) << "first round " << sizes[0] - originalSize << " bytes";
        EXPECT_EQ(sizes.back(), sizes[sizes.size() - 3]);

        jet::Status s = insertRows(*db, c.table, 9000, c.rows / 2, c.longSize);
        ASSERT_TRUE(s) << s.error().description;
        EXPECT_EQ(fileSize(path), sizes.back()) << "the last rows fit in pages given back before";
        EXPECT_EQ(rowCount(*db, c.table), originalRows + size_t(c.rows / 2));
        EXPECT_EQ(checkProblems(*db), "");
        EXPECT_EQ(pageBookkeepingProblems(*db, uint32_t(originalSize / db->pager().pageSize())), "");
        if (haveMdbTools()) {
            EXPECT_EQ(mdbExportDifference(*db, path, c.table), "");
        }
    }
    const std::string check = runQrnlCheck(path);
    if (check != "skipped") {
        EXPECT_EQ(check, "OK");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PageReuse,
    ::testing::Values(
        // Memo and OLE columns, a unique text index; the autonumber key names the new rows.
        ChurnCase{"mdb/jet4/northwind.mdb", "Categories", "DELETE FROM Categories WHERE CategoryID > 8", 3000, 120},
        ChurnCase{"mdb/jet3/delTestV1997.mdb", "Table", "DELETE FROM [Table] WHERE a LIKE '%:%'", 0, 400},
        // Index trees that grow by many pages each round and shrink again.
        ChurnCase{"mdb/jet3/compIndexTestV1997.mdb", "Table1", "DELETE FROM Table1 WHERE CD_AGENTE > 1000000", 0, 600},
        ChurnCase{"mdb/japanese/satoron_satorun_Northwind_ja.mdb", "社員", "DELETE FROM 社員 WHERE 社員コード > 1000000",
                  2500, 60}),
    [](const ::testing::TestParamInfo<ChurnCase>& info) {
        std::string name;
        for (const char* p = info.param.file; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Empties Categories' added rows once, so that the open database has pages to give out again.
// Where the free pages are is known to the database object that freed them, so it stays open.
std::unique_ptr<jet::Database> preparedNorthwind(const std::string& path, int rows) {
    auto db = openWritable(path);
    if (!db) return db;
    EXPECT_TRUE(insertRows(*db, "Categories", 1000, rows, 3000));
    EXPECT_TRUE(jet::sql::executeRowStatement(*db, "DELETE FROM Categories WHERE CategoryID > 8").isOk());
    return db;
}

// Runs `work` on Categories as a statement that fails at its end, so that it is rolled back.
template <typename Work>
jet::Status refusedStatement(jet::Database& db, Work work) {
    return jet::runAtomically(db, [&]() -> jet::Status {
        auto w = jet::TableWriter::open(db, "Categories");
        if (!w.isOk()) return w.error();
        if (jet::Status s = work(**w); !s) return s;
        return jet::Error(jet::err::Generic, "refused on purpose");
    });
}

TEST(PageReuse, RolledBackStatementsLeaveTheFileAsItWasAndTheNextOnesStillWork) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    const std::string path = qrnl::testdata::copyToTemp("mdb/jet4/northwind.mdb");
    auto db = preparedNorthwind(path, 40);
    ASSERT_TRUE(db);
    const std::string prepared = dmltest::fileBytes(path);

    // An insert takes pages from the free ones, then fails at its end.
    ASSERT_FALSE(refusedStatement(*db, [&](jet::TableWriter& w) -> jet::Status {
        for (int seed = 2000; seed < 2040; ++seed) {
            Row row = sampleRow(*db, w.table(), seed, 3000);
            if (auto loc = w.insertRow(row); !loc.isOk()) return loc.error();
        }
        return jet::Status::ok();
    }));
    EXPECT_TRUE(dmltest::fileBytes(path) == prepared) << "the rollback left the file changed";

    // The same open database goes on: the pages the rollback freed again are taken again.
    jet::Status s = insertRows(*db, "Categories", 3000, 40, 3000);
    ASSERT_TRUE(s) << s.error().description;
    EXPECT_EQ(fileSize(path), prepared.size());

    // A delete gives those rows' pages back, then fails: the pages hold the rows again, and the
    // next insert must not take them.
    const std::string inserted = dmltest::fileBytes(path);
    ASSERT_FALSE(refusedStatement(*db, [&](jet::TableWriter& w) -> jet::Status {
        for (const auto& [location, row] : readRows(*db, "Categories"))
            if (row[0].asLong() > 8)
                if (jet::Status d = w.deleteRow(jet::RowLocation{location.first, location.second}); !d) return d;
        return jet::Status::ok();
    }));
    EXPECT_TRUE(dmltest::fileBytes(path) == inserted) << "the rollback left the file changed";
    s = insertRows(*db, "Categories", 4000, 40, 3000);
    ASSERT_TRUE(s) << s.error().description;

    EXPECT_EQ(rowCount(*db, "Categories"), 8u + 40u + 40u);
    EXPECT_EQ(checkProblems(*db), "");
    const uintmax_t originalPages = fileSize(qrnl::testdata::path("mdb/jet4/northwind.mdb")) / 4096;
    EXPECT_EQ(pageBookkeepingProblems(*db, uint32_t(originalPages)), "");
    if (haveMdbTools()) {
        EXPECT_EQ(mdbExportDifference(*db, path, "Categories"), "");
    }
}

// Sets every page's bit in the global free map (page 1, row 0), as a damaged or foreign file
// might: the map then claims that pages full of rows are free.
void markEveryPageFree(const std::string& path) {
    std::string bytes = dmltest::fileBytes(path);
    const bool jet4 = bytes[0x14] != 0;
    const size_t pageSize = jet4 ? 4096 : 2048;
    const size_t rowTable = jet4 ? 14 : 10;
    uint16_t offset;
    std::memcpy(&offset, bytes.data() + pageSize + rowTable, 2);
    const size_t row = pageSize + (offset & 0x1FFF);
    ASSERT_EQ(bytes[row], 0) << "expected an inline map";
    uint32_t start;
    std::memcpy(&start, bytes.data() + row + 1, 4);
    ASSERT_EQ(start, 0u);
    const size_t mapBytes = 2 * pageSize - row - 5;  // row 0 runs to the end of page 1
    ASSERT_GE(mapBytes * 8, bytes.size() / pageSize) << "the map must cover the file";
    std::memset(bytes.data() + row + 5, 0xFF, bytes.size() / pageSize / 8);
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "r+b"), std::fclose);
    std::fwrite(bytes.data(), 1, bytes.size(), out.get());
}

// Every page a table of the file stands on: its definition, its rows' pages, its index trees and
// its usage maps (and the pages they list).
std::set<uint32_t> pagesInUse(jet::Database& db) {
    const jet::FormatDescriptor& f = *db.format().descriptor;
    std::set<uint32_t> pages{0, 1, 2};
    auto addAll = [&](const std::vector<uint32_t>& more) { pages.insert(more.begin(), more.end()); };
    for (const jet::CatalogEntry* e : db.catalog().tables(true)) {
        auto def = db.tableDef(e->name);
        if (!def.isOk()) {
            ADD_FAILURE() << def.error().description;
            continue;
        }
        addAll(def->tdefPages);
        for (const auto& [location, row] : readRows(db, e->name)) pages.insert(location.first);
        std::vector<uint32_t> maps{def->usedPagesPointer, def->freePagesPointer};
        for (const auto& lv : def->longValueMaps) maps.insert(maps.end(), {lv.usedPagesPointer, lv.freePagesPointer});
        for (const auto& ix : def->realIndexes) maps.push_back(ix.usedPagesPointer);
        for (uint32_t map : maps)
            if (map != 0) {
                pages.insert(map >> 8);
                addAll(jet::readUsageMap(db.pager(), f, map));
            }
        auto indexes = jet::index::checkTable(db, *def);
        if (indexes.isOk())
            for (const auto& ix : indexes->indexes) addAll(ix.pages);
    }
    return pages;
}

struct DamagedMapCase {
    const char* file;
    const char* table;  // takes rows with long values afterwards
    size_t pageSize;
};

class DamagedGlobalMap : public ::testing::TestWithParam<DamagedMapCase> {};

// Freed pages keep their old bytes, so what the global map says is what decides; a map that calls
// every page free (as a damaged or foreign file might) must still never cost a page in use.
TEST_P(DamagedGlobalMap, PagesMarkedFreeButStillInUseAreNeverHandedOut) {
    const DamagedMapCase& c = GetParam();
    QRNL_REQUIRE_TESTDATA(c.file);
    const std::string path = qrnl::testdata::copyToTemp(c.file);
    markEveryPageFree(path);
    const std::string original = dmltest::fileBytes(path);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    const std::set<uint32_t> inUse = pagesInUse(*db);
    std::map<std::string, size_t> rowsBefore;
    for (const jet::CatalogEntry* e : db->catalog().tables(true)) rowsBefore[e->name] = rowCount(*db, e->name);

    // Pages out and back, then rows with long values that need many more.
    std::set<uint32_t> handedOut;
    jet::Status s = jet::runAtomically(*db, [&]() -> jet::Status {
        std::vector<uint32_t> taken;
        for (int i = 0; i < 150; ++i) {
            auto page = db->allocator().allocate();
            if (!page.isOk()) return page.error();
            handedOut.insert(*page);
            taken.push_back(*page);
        }
        for (uint32_t page : taken)
            if (jet::Status released = db->allocator().release(page); !released) return released;
        return jet::Status::ok();
    });
    ASSERT_TRUE(s) << s.error().description;
    for (uint32_t page : handedOut) EXPECT_FALSE(inUse.count(page)) << "page " << page << " in use was handed out";
    s = insertRows(*db, c.table, 1000, 60, 3000);
    ASSERT_TRUE(s) << s.error().description;

    for (const auto& [table, rows] : rowsBefore) EXPECT_EQ(rowCount(*db, table), rows + (table == c.table ? 60 : 0)) << table;
    EXPECT_EQ(checkProblems(*db), "");
    if (haveMdbTools()) {
        EXPECT_EQ(mdbExportDifference(*db, path, c.table), "");
    }
    // The other tables' definitions and rows are byte for byte as they were.
    const std::string after = dmltest::fileBytes(path);
    for (const jet::CatalogEntry* e : db->catalog().tables(true)) {
        if (e->name == c.table) continue;
        auto def = db->tableDef(e->name);
        ASSERT_TRUE(def.isOk());
        std::set<uint32_t> pages(def->tdefPages.begin(), def->tdefPages.end());
        for (const auto& [location, row] : readRows(*db, e->name)) pages.insert(location.first);
        for (uint32_t page : pages) {
            const size_t at = size_t(page) * c.pageSize;
            EXPECT_EQ(after.compare(at, c.pageSize, original, at, c.pageSize), 0) << e->name << " page " << page << " changed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedGlobalMap,
                         ::testing::Values(DamagedMapCase{"mdb/jet4/northwind.mdb", "Categories", 4096},
                                           DamagedMapCase{"mdb/japanese/satoron_satorun_Northwind_ja.mdb", "社員", 4096}),
                         [](const ::testing::TestParamInfo<DamagedMapCase>& info) {
                             return info.index == 0 ? std::string("northwind") : std::string("northwind_ja");
                         });

TEST(PageReuse, HeaderAndGlobalMapAndPagesOutsideTheFileAreNotReleased) {
    const char* file = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string path = qrnl::testdata::copyToTemp(file);
    const std::string before = dmltest::fileBytes(path);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    for (uint32_t page : {0u, 1u, uint32_t(before.size() / 4096), 0xFFFFFFu}) {
        jet::Status s = jet::runAtomically(*db, [&] { return db->allocator().release(page); });
        EXPECT_FALSE(s) << page;
    }
    EXPECT_TRUE(dmltest::fileBytes(path) == before);
}

}  // namespace

// The 200,000-row file comes from another writer whose global map is an inline window far into
// the file (pages before it read as free). Rows deleted by key give their pages back, and as
// many new rows take them again.
TEST(PageReuse, BigTableTakesBackThePagesOfDeletedRows) {
    const char* file = "mdb/big/big_orders_200k.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string path = qrnl::testdata::copyToTemp(file);
    const uintmax_t originalSize = fileSize(path);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    auto deleted = jet::sql::executeRowStatement(*db, "DELETE FROM Orders WHERE OrderID <= 3000");
    ASSERT_TRUE(deleted.isOk()) << deleted.error().description;
    EXPECT_EQ(*deleted, 3000);
    jet::Status s = insertRows(*db, "Orders", 1, 3000, 40);
    ASSERT_TRUE(s) << s.error().description;
    // A bitmap page for the global map, which outgrows its window, and little else.
    EXPECT_LE(fileSize(path) - originalSize, 4u * 4096u);
    EXPECT_EQ(dmltest::indexProblems(path, "Orders"), "");
    auto def = db->tableDef("Orders");
    ASSERT_TRUE(def.isOk());
    EXPECT_EQ(def->rowCount, 200000u);
}
