#include <gtest/gtest.h>

#include <functional>

#include "index_fixture.h"
#include "jet/index/index_cursor.h"
#include "jet/index/index_keys.h"
#include "jet/index/key_codec.h"
#include "jet/index/tree_check.h"
#include "jet/catalog/database.h"

using namespace jet;
using namespace jet::index;

namespace {

Bytes keyOf(int k) { return {0x7F, 0x80, 0x00, 0x00, uint8_t(k)}; }

Bytes leafEntry(int k) {
    Bytes e = keyOf(k);
    e.insert(e.end(), {0x00, 0x00, 100, uint8_t(k)});
    return e;
}

Bytes nodeEntry(int k, uint32_t child) {
    Bytes e = leafEntry(k);
    e.insert(e.end(), {uint8_t(child >> 24), uint8_t(child >> 16), uint8_t(child >> 8), uint8_t(child)});
    return e;
}

// Root (page 1) over leaves 2 (keys 1-3) and 3 (4-6) and the tail leaf 4 (7-8), chained 2-3-4.
struct SmallTree {
    index_test::MemoryPages pages{JetVersion::Jet4};
    SmallTree() {
        pages.add(index_test::makePage(JetVersion::Jet4, IndexPageKind::Intermediate, {nodeEntry(3, 2), nodeEntry(6, 3)}, 0, 0, 0, 4));
        pages.add(index_test::makePage(JetVersion::Jet4, IndexPageKind::Leaf, {leafEntry(1), leafEntry(2), leafEntry(3)}, 3, 0, 3));
        pages.add(index_test::makePage(JetVersion::Jet4, IndexPageKind::Leaf, {leafEntry(4), leafEntry(5), leafEntry(6)}, 3, 2, 4));
        pages.add(index_test::makePage(JetVersion::Jet4, IndexPageKind::Leaf, {leafEntry(7), leafEntry(8)}, 4, 3, 0));
    }
};

// The last digit of every key from the first entry on, in the order the cursor gives them.
std::vector<int> walk(IndexCursor& c) {
    std::vector<int> keys;
    for (bool on = c.first(); on; on = c.next()) keys.push_back(c.entry().key.back());
    return keys;
}

}  // namespace

TEST(IndexCursor, WalksAllLeavesInKeyOrderIncludingTheTail) {
    SmallTree t;
    IndexCursor c(t.pages, 1);
    EXPECT_EQ(walk(c), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(c.status().isOk());
    EXPECT_TRUE(checkIndexTree(t.pages, 1).problems.empty());
}

TEST(IndexCursor, WalksBackFromTheLastEntryThroughTheTailAndPastEmptyLeaves) {
    SmallTree t;
    IndexCursor c(t.pages, 1);
    std::vector<int> backward;
    for (bool on = c.last(); on; on = c.prev()) backward.push_back(c.entry().key.back());
    EXPECT_EQ(backward, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    ASSERT_TRUE(c.last());
    EXPECT_FALSE(c.next());
    // The same tree with its tail leaf emptied: the last entry is on the leaf before it.
    SmallTree emptied;
    emptied.pages.set(4, index_test::makePage(JetVersion::Jet4, IndexPageKind::Leaf, {}, 0, 3, 0));
    IndexCursor back(emptied.pages, 1);
    ASSERT_TRUE(back.last());
    EXPECT_EQ(back.entry().key.back(), 6);
    EXPECT_TRUE(back.status().isOk());
}

TEST(IndexCursor, SeeksTheFirstEntryAtOrAfterAKey) {
    struct Case {
        int key;
        int found;  // 0: at the end
    };
    const Case cases[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {6, 6}, {7, 7}, {8, 8}, {9, 0}};
    for (const auto& c : cases) {
        SmallTree t;
        IndexCursor cursor(t.pages, 1);
        const bool on = cursor.seek(keyOf(c.key));
        ASSERT_TRUE(cursor.status().isOk());
        EXPECT_EQ(on, c.found != 0) << c.key;
        if (c.found == 0) {
            EXPECT_TRUE(cursor.atEnd()) << c.key;
            continue;
        }
        ASSERT_FALSE(cursor.atEnd()) << c.key;
        EXPECT_EQ(cursor.entry().key.back(), c.found) << c.key;
        EXPECT_EQ(cursor.entry().row, (RowPointer{100, uint8_t(c.found)}));
        EXPECT_LE(cursor.pagesRead(), 2u) << "a point lookup reads the root and one leaf";
    }
}

TEST(IndexCursor, DamagedTreesStopWithAnErrorInsteadOfLooping) {
    struct Case {
        const char* name;
        std::function<void(SmallTree&)> damage;
    };
    const Case cases[] = {
        {"leaf chain loops back", [](SmallTree& t) {
             t.pages.set(4, index_test::makePage(JetVersion::Jet4, IndexPageKind::Leaf, {leafEntry(7), leafEntry(8)}, 4, 3, 2));
         }},
        {"intermediate page is its own child", [](SmallTree& t) {
             t.pages.set(1, index_test::makePage(JetVersion::Jet4, IndexPageKind::Intermediate, {nodeEntry(3, 1)}, 0));
         }},
        {"child page does not exist", [](SmallTree& t) {
             t.pages.set(1, index_test::makePage(JetVersion::Jet4, IndexPageKind::Intermediate, {nodeEntry(3, 99)}, 0));
         }},
        {"leaf chain leads to an intermediate page", [](SmallTree& t) {
             t.pages.set(4, index_test::makePage(JetVersion::Jet4, IndexPageKind::Leaf, {leafEntry(7), leafEntry(8)}, 4, 3, 1));
         }},
    };
    for (const auto& c : cases) {
        SmallTree t;
        c.damage(t);
        IndexCursor cursor(t.pages, 1);
        walk(cursor);
        EXPECT_FALSE(cursor.status().isOk()) << c.name;
        EXPECT_FALSE(checkIndexTree(t.pages, 1).problems.empty()) << c.name;
    }
}

TEST(IndexCursor, TreeCheckFindsMisplacedKeys) {
    SmallTree t;
    // Leaf 3 now holds a key smaller than those of leaf 2, and the root's entry no longer matches.
    t.pages.set(3, index_test::makePage(JetVersion::Jet4, IndexPageKind::Leaf, {leafEntry(0), leafEntry(5), leafEntry(6)}, 3, 2, 4));
    auto report = checkIndexTree(t.pages, 1);
    ASSERT_FALSE(report.problems.empty());
    EXPECT_EQ(report.entries.size(), 8u);
}

// A point lookup on the 200,000-row table's primary key reads one page per tree level.
TEST(IndexCursor, PointLookupInALargeTableReadsFewPages) {
    SKIP_WITHOUT_TESTDATA();
    auto db = Database::open(index_test::mdbPath("big/big_orders_200k.mdb").string());
    ASSERT_TRUE(db.isOk()) << db.error().description;
    auto def = (*db)->tableDef("Orders");
    ASSERT_TRUE(def.isOk()) << def.error().description;
    const LogicalIndex* pk = def->primaryKey();
    ASSERT_NE(pk, nullptr);
    const RealIndex* real = nullptr;
    for (const auto& r : def->realIndexes)
        if (r.number == pk->realIndexNumber) real = &r;
    ASSERT_NE(real, nullptr);
    auto layout = keyLayoutFor(*def, *real, (*db)->format().version);
    ASSERT_TRUE(layout.isOk());

    PagerPageSource source((*db)->pager(), (*db)->format().version);
    for (int32_t id : {1, 77777, 123456, 200000}) {
        auto key = encodeKey(layout->columns, std::vector<Value>{Value::longInt(id)});
        ASSERT_TRUE(key.isOk());
        IndexCursor cursor(source, real->firstPage);
        ASSERT_TRUE(cursor.seek(*key));
        ASSERT_FALSE(cursor.atEnd()) << id;
        EXPECT_EQ(cursor.entry().key, *key) << id;
        EXPECT_LE(cursor.pagesRead(), 10u) << id;
        auto row = (*db)->readRow(*def, jet::RowLocation{cursor.entry().row.page, cursor.entry().row.row});
        ASSERT_TRUE(row.isOk()) << row.error().description;
        EXPECT_EQ((*row)[size_t(layout->positions[0])], Value::longInt(id));
    }
}
