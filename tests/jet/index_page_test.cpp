/*
 * Checks that parseIndexPage decodes pages built by the fixture's makePage: leaf entries for both
 * versions with their row pointers and sibling links, and an intermediate entry with its child and
 * tail page. Damaged or short pages must come back as Corrupt errors, not crashes. The decoder is
 * also run over every index page of the test databases, whose entries must be in strictly rising
 * order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "index_fixture.h"
#include "jet/index/index_page.h"

using namespace jet;
using namespace jet::index;

namespace {

// Builds a five-byte key 7F 80 00 00 keyByte, then the data page as three big-endian bytes and the
// row byte; page 0x010203 gives 01 02 03.
Bytes leafEntry(uint8_t keyByte, uint32_t dataPage, uint8_t row) {
    return {0x7F, 0x80, 0x00, 0x00, keyByte, uint8_t(dataPage >> 16), uint8_t(dataPage >> 8), uint8_t(dataPage), row};
}

}  // namespace

TEST(IndexPage, DecodesPrefixCompressedLeafEntriesForBothVersions) {
    for (JetVersion v : {JetVersion::Jet3, JetVersion::Jet4}) {
        auto page = index_test::makePage(v, IndexPageKind::Leaf, {leafEntry(1, 0x010203, 4), leafEntry(2, 0x010203, 5), leafEntry(9, 7, 0)},
                             4, 11, 12);
        auto parsed = parseIndexPage(page, 42, v);
        ASSERT_TRUE(parsed.isOk()) << parsed.error().description;
        EXPECT_TRUE(parsed->isLeaf());
        EXPECT_EQ(parsed->prevPage, 11u);
        EXPECT_EQ(parsed->nextPage, 12u);
        ASSERT_EQ(parsed->entries.size(), 3u);
        // The second entry's key comes back as its full five bytes.
        EXPECT_EQ(parsed->entries[1].key, (Bytes{0x7F, 0x80, 0x00, 0x00, 0x02}));
        EXPECT_EQ(parsed->entries[0].row, (RowPointer{0x010203, 4}));
        EXPECT_EQ(parsed->entries[2].row, (RowPointer{7, 0}));
    }
}

TEST(IndexPage, DecodesIntermediateEntriesWithChildAndTail) {
    Bytes node = leafEntry(5, 300, 2);
    node.insert(node.end(), {0x00, 0x00, 0x01, 0x2C});  // child page 300
    // Tail page 77 is passed to makePage and must be read back below.
    auto page = index_test::makePage(JetVersion::Jet4, IndexPageKind::Intermediate, {node}, 0, 0, 0, 77);
    auto parsed = parseIndexPage(page, 5, JetVersion::Jet4);
    ASSERT_TRUE(parsed.isOk());
    EXPECT_FALSE(parsed->isLeaf());
    EXPECT_EQ(parsed->tailPage, 77u);
    ASSERT_EQ(parsed->entries.size(), 1u);
    EXPECT_EQ(parsed->entries[0].child, 300u);
    EXPECT_EQ(parsed->entries[0].key.size(), 5u);
}

TEST(IndexPage, DamagedPagesAreErrorsNotCrashes) {
    const auto& layout = IndexPageLayout::of(JetVersion::Jet4);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Each case spoils one field of an otherwise good one-entry leaf page.
    const Case cases[] = {
        {"not an index page", [](auto& p) { p[0] = 0x01; }},
        {"entry ends past the page", [&](auto& p) { p[layout.entryMaskOffset + layout.entryMaskSize - 1] = 0x80; }},
        {"prefix longer than the first entry", [&](auto& p) { p[layout.prefixLengthOffset] = 200; }},
        {"entry shorter than its row pointer", [&](auto& p) {
             std::fill(p.begin() + layout.entryMaskOffset, p.begin() + layout.firstEntryOffset(), 0);
             p[layout.entryMaskOffset] = 0x04;  // a 2-byte entry
         }},
    };
    for (const auto& c : cases) {
        // A fresh page is built for each case, so the damage from one case never carries into the
        // next.
        auto page = index_test::makePage(JetVersion::Jet4, IndexPageKind::Leaf, {leafEntry(1, 9, 0)}, 0);
        c.damage(page);
        auto parsed = parseIndexPage(page, 3, JetVersion::Jet4);
        EXPECT_FALSE(parsed.isOk()) << c.name;
        if (!parsed.isOk()) {
            EXPECT_EQ(parsed.error().number, err::Corrupt) << c.name;
        }
    }
    // 100 bytes is shorter than a page, so decoding must fail.
    std::vector<uint8_t> shortPage(100, 0x04);
    EXPECT_FALSE(parseIndexPage(shortPage, 1, JetVersion::Jet4).isOk());
}

TEST(IndexPage, EveryIndexPageOfTheTestDatabasesDecodesInOrder) {
    SKIP_WITHOUT_TESTDATA();
    for (const auto& name : index_test::allDatabases()) {
        auto f = index_test::openPages(index_test::mdbPath(name));
        ASSERT_TRUE(f.pager) << name;
        size_t indexPages = 0;
        for (uint32_t n = 1; n < f.pager->pageCount(); ++n) {
            auto raw = f.source->page(n);
            ASSERT_TRUE(raw.isOk()) << name << " page " << n;
            if (!isIndexPage(*raw)) continue;
            ++indexPages;
            auto page = parseIndexPage(*raw, n, f.version);
            ASSERT_TRUE(page.isOk()) << name << ": " << page.error().description;
            // Each entry must compare strictly greater than the one before it, so neither disorder
            // nor duplicates are allowed.
            for (size_t i = 1; i < page->entries.size(); ++i)
                EXPECT_LT(compareEntries(page->entries[i - 1], page->entries[i]), 0) << name << " page " << n << " entry " << i;
        }
        EXPECT_GT(indexPages, 0u) << name;
    }
}
