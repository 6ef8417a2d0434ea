// The bulk index builder against the trees Access wrote: every index of the test files built again
// into new pages holds the same entries in the same order, is a sound tree whose pages its usage map
// lists, and is never less dense than Access's own; and the rows a unique or required index cannot
// take are refused as row writes refuse them.
#include <algorithm>

#include "jet/index/index_builder.h"
#include "jet/index/index_errors.h"
#include "write_index_support.h"

namespace {

using write_index_test::expectTableIndexesTrue;
using write_index_test::walkTree;
using write_index_test::WritableCopy;

// The entries of two trees, compared key bytes and row pointers.
void expectSameEntries(const std::vector<jet::index::IndexEntry>& ours, const std::vector<jet::index::IndexEntry>& access,
                       const std::string& what) {
    ASSERT_EQ(ours.size(), access.size()) << what;
    for (size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(jet::index::compareEntries(ours[i], access[i]), 0) << what << ": entry " << i;
}

class IndexBuilderFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(IndexBuilderFiles, EveryIndexBuiltAgainHoldsAccesssEntriesInOrder) {
    QRNL_REQUIRE_TESTDATA(GetParam());
    WritableCopy copy(GetParam());
    ASSERT_TRUE(copy.db);
    jet::Database& db = *copy.db;
    size_t built = 0;
    for (const jet::CatalogEntry* entry : db.catalog().tables(false)) {
        auto table = db.tableDefAt(entry->tdefPage(), entry->name);
        ASSERT_TRUE(table.isOk()) << table.error().description;
        jet::TableDef rebuilt = *table;
        for (jet::RealIndex& real : rebuilt.realIndexes) {
            const std::string what = entry->name + " #" + std::to_string(real.number);
            auto result = jet::buildIndex(db.context(), db.allocator(), *table, real, what);
            if (!result.isOk()) {
                // Only a sort order whose keys we cannot make may stop a rebuild of Access's data.
                EXPECT_EQ(result.error().number, jet::err::NotSupported) << what << ": " << result.error().description;
                continue;
            }
            const auto access = walkTree(db, real.firstPage);
            const auto ours = walkTree(db, result->rootPage);
            EXPECT_EQ(result->entryCount, ours.size()) << what;
            expectSameEntries(ours, access, what);
            jet::index::PagerPageSource source(db.pager(), db.format().version);
            EXPECT_LE(jet::index::checkIndexTree(source, result->rootPage).pages.size(),
                      jet::index::checkIndexTree(source, real.firstPage).pages.size())
                << what;
            real.firstPage = result->rootPage;
            ++built;
        }
        // Against the rows themselves: one entry per row with the row's key, pages in the usage map.
        expectTableIndexesTrue(db, rebuilt);
    }
    EXPECT_GT(built, 0u);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, IndexBuilderFiles,
                         ::testing::Values("mdb/jet4/northwind.mdb", "mdb/japanese/satoron_satorun_Northwind_ja.mdb",
                                           "mdb/jet4/bigIndexTestV2003.mdb", "mdb/jet4/indexTestV2000.mdb",
                                           "mdb/jet3/testV1997.mdb", "mdb/jet3/indexTestV1997.mdb",
                                           "mdb/jet3/compIndexTestV1997.mdb"));

// The 200,000 orders give trees of three levels.
TEST(IndexBuilder, BigTableGivesTheSameEntriesOverSeveralLevels) {
    const std::string file = "mdb/big/big_orders_200k.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    WritableCopy copy(file);
    ASSERT_TRUE(copy.db);
    auto table = copy.db->tableDef("Orders");
    ASSERT_TRUE(table.isOk()) << table.error().description;
    for (const jet::RealIndex& real : table->realIndexes) {
        auto result = jet::buildIndex(copy.db->context(), copy.db->allocator(), *table, real, "Orders");
        ASSERT_TRUE(result.isOk()) << result.error().description;
        EXPECT_EQ(result->entryCount, 200000u);
        expectSameEntries(walkTree(*copy.db, result->rootPage), walkTree(*copy.db, real.firstPage),
                          "Orders #" + std::to_string(real.number));
    }
}

// An index over a table without rows is one leaf without entries, with the header and entry mask
// Access gives the roots of its empty tables (it may leave stale bytes after the mask, where its
// table once had rows).
TEST(IndexBuilder, EmptyTableGivesTheEmptyLeafRootAccessWrites) {
    for (const char* file : {"mdb/jet4/testV2000.mdb", "mdb/jet3/testV1997.mdb"}) {
        QRNL_REQUIRE_TESTDATA(file);
        WritableCopy copy(file);
        ASSERT_TRUE(copy.db);
        size_t compared = 0;
        for (const jet::CatalogEntry* entry : copy.db->catalog().tables(false)) {
            auto table = copy.db->tableDefAt(entry->tdefPage(), entry->name);
            ASSERT_TRUE(table.isOk()) << table.error().description;
            if (table->rowCount != 0) continue;
            for (const jet::RealIndex& real : table->realIndexes) {
                auto result = jet::buildIndex(copy.db->context(), copy.db->allocator(), *table, real, entry->name);
                ASSERT_TRUE(result.isOk()) << result.error().description;
                EXPECT_EQ(result->entryCount, 0u);
                auto ours = copy.db->pager().read(result->rootPage);
                auto access = copy.db->pager().read(real.firstPage);
                ASSERT_TRUE(ours.isOk() && access.isOk());
                const size_t header = jet::index::IndexPageLayout::of(copy.db->format().version).firstEntryOffset();
                EXPECT_TRUE(std::equal(ours->span().begin(), ours->span().begin() + long(header), access->span().begin()))
                    << file << " " << entry->name << " #" << real.number;
                ++compared;
            }
        }
        EXPECT_GT(compared, 0u) << file;
    }
}

// Customers (northwind): City repeats and Region is Null in most rows; Fax is Null in some rows.
TEST(IndexBuilder, RowsTheIndexCannotTakeAreRefusedAsRowWritesRefuseThem) {
    const std::string file = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    using namespace jet::index_flag;
    struct Case {
        const char* column;
        uint8_t flags;
        bool refused;
        const char* expected;  // the refusal's text, when refused
    };
    const std::string duplicate = jet::duplicateKeyError().description;
    const std::string null = jet::nullKeyError().description;
    const Case cases[] = {
        {"City", Unique, true, duplicate.c_str()},
        {"City", 0, false, ""},
        {"Region", Required, true, null.c_str()},
        {"Region", Unique, true, duplicate.c_str()},           // the Regions that are given repeat
        {"Region", Unique | IgnoreNulls, true, duplicate.c_str()},
        {"CustomerID", Unique | Required, false, ""},
        {"Fax", Required | IgnoreNulls, false, ""},           // rows with no Fax stay out of the index
    };
    WritableCopy copy(file);
    ASSERT_TRUE(copy.db);
    auto table = copy.db->tableDef("Customers");
    ASSERT_TRUE(table.isOk());
    for (const Case& c : cases) {
        jet::RealIndex real;
        real.number = int(table->realIndexes.size());
        const int column = table->findColumn(c.column);
        ASSERT_GE(column, 0) << c.column;
        real.columns.push_back(jet::IndexColumn{table->columns[size_t(column)].number, column, true});
        real.flags = c.flags;
        auto result = jet::buildIndex(copy.db->context(), copy.db->allocator(), *table, real, c.column);
        EXPECT_EQ(!result.isOk(), c.refused) << c.column << " flags " << int(c.flags);
        if (c.refused && !result.isOk()) {
            EXPECT_EQ(result.error().description, c.expected) << c.column;
        }
    }
}

}  // namespace
