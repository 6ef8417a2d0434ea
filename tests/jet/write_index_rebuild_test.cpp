// Index maintenance on real files: every entry of every index is removed row by row and added back
// in random order, through page merges down to an empty root and splits back up, and the result
// must be an index Jet would accept: in key order, one entry per row, every intermediate entry and
// sibling link true.
#include <algorithm>
#include <random>

#include "jet/index/index_maintainer.h"
#include "write_index_support.h"

namespace {

using write_index_test::expectQrnlCheckPasses;
using write_index_test::expectTableIndexesTrue;
using write_index_test::WritableCopy;

struct StoredRow {
    std::vector<jet::Value> values;
    jet::RowLocation loc;
};

// The rows with the values of their indexed columns (the other columns stay Null).
std::vector<StoredRow> readRows(jet::Database& db, const jet::TableDef& table) {
    std::vector<bool> indexed(table.columns.size(), false);
    for (const auto& real : table.realIndexes)
        for (const auto& column : real.columns)
            if (column.columnIndex >= 0) indexed[size_t(column.columnIndex)] = true;
    std::vector<StoredRow> rows;
    jet::TableCursor cursor = db.openCursor(table);
    cursor.setWantedColumns(indexed);
    while (cursor.next()) rows.push_back({cursor.values(), cursor.location()});
    EXPECT_TRUE(cursor.status()) << cursor.status().error().description;
    return rows;
}

// Takes `count` rows (all when SIZE_MAX) out of every index of the table and puts them back,
// both in random order. Returns false when the table's indexes cannot be kept (sort order).
bool cycleIndexEntries(jet::Database& db, const jet::TableDef& table, std::mt19937& random, size_t count = SIZE_MAX) {
    auto maintainer = jet::IndexMaintainer::forTable(db.context(), db.allocator(), table);
    if (!maintainer.isOk()) {
        EXPECT_EQ(maintainer.error().number, jet::err::NotSupported) << maintainer.error().description;
        return false;
    }
    std::vector<StoredRow> rows = readRows(db, table);
    std::shuffle(rows.begin(), rows.end(), random);
    rows.resize(std::min(rows.size(), count));
    for (const auto& r : rows) {
        jet::Status s = (*maintainer)->removeRow(r.values, r.loc);
        EXPECT_TRUE(s) << table.name << ": " << s.error().description;
        if (!s) return true;
    }
    std::shuffle(rows.begin(), rows.end(), random);
    for (const auto& r : rows) {
        jet::Status s = (*maintainer)->addRow(r.values, r.loc);
        EXPECT_TRUE(s) << table.name << ": " << s.error().description;
        if (!s) return true;
    }
    return true;
}

class IndexRebuild : public ::testing::TestWithParam<const char*> {};

TEST_P(IndexRebuild, EveryIndexOfEveryTableSurvivesRemovingAndReAddingAllRows) {
    QRNL_REQUIRE_TESTDATA(GetParam());
    WritableCopy copy(GetParam());
    ASSERT_TRUE(copy.db);
    std::mt19937 random(20261213);
    std::vector<std::string> cycled;
    for (const jet::CatalogEntry* entry : copy.db->catalog().tables(false)) {
        auto table = copy.db->tableDefAt(entry->tdefPage(), entry->name);
        ASSERT_TRUE(table.isOk()) << table.error().description;
        if (table->realIndexes.empty()) continue;
        if (cycleIndexEntries(*copy.db, *table, random)) cycled.push_back(entry->name);
    }
    EXPECT_FALSE(cycled.empty()) << "no table's indexes could be maintained";
    copy.commitAndReopen();
    ASSERT_TRUE(copy.db);
    for (const std::string& name : cycled) {
        auto table = copy.db->tableDef(name);
        ASSERT_TRUE(table.isOk()) << table.error().description;
        expectTableIndexesTrue(*copy.db, *table);
    }
    copy.close();
    expectQrnlCheckPasses(copy.path);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, IndexRebuild,
                         ::testing::Values("mdb/jet4/northwind.mdb", "mdb/jet4/indexTestV2000.mdb",
                                           "mdb/jet4/bigIndexTestV2003.mdb", "mdb/jet3/indexTestV1997.mdb",
                                           "mdb/jet3/testV1997.mdb", "mdb/jet3/compIndexTestV1997.mdb"));

// A deep tree written by another program: a random tenth of the 200,000 orders leaves every index
// and comes back.
TEST(IndexRebuild, BigTableKeepsItsThreeLevelTrees) {
    const std::string file = "mdb/big/big_orders_200k.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    WritableCopy copy(file);
    ASSERT_TRUE(copy.db);
    auto table = copy.db->tableDef("Orders");
    ASSERT_TRUE(table.isOk()) << table.error().description;
    std::mt19937 random(7);
    ASSERT_TRUE(cycleIndexEntries(*copy.db, *table, random, 20000));
    copy.commitAndReopen();
    ASSERT_TRUE(copy.db);
    auto reread = copy.db->tableDef("Orders");
    ASSERT_TRUE(reread.isOk());
    expectTableIndexesTrue(*copy.db, *reread);
}

}  // namespace
