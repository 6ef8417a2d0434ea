// Encoding index pages: what is written reads back as the same page, shares the common key
// prefix, keeps the header fields Jet expects, and refuses what does not fit.
#include <gtest/gtest.h>

#include "jet/index/index_page.h"
#include "jet/index/index_page_split.h"
#include "jet/index/index_page_writer.h"

namespace {

using jet::JetVersion;
using jet::index::IndexEntry;
using jet::index::IndexPage;
using jet::index::IndexPageKind;
using jet::index::IndexPageLayout;

// The row location is a (page, row) pair, and child stays 0 unless the entry belongs to an
// intermediate page and points at a lower page.
IndexEntry entry(std::vector<uint8_t> key, uint32_t page, uint8_t row, uint32_t child = 0) {
    return {std::move(key), {page, row}, child};
}

struct Case {
    JetVersion version;
    IndexPageKind kind;
};

class IndexPageEncoding : public ::testing::TestWithParam<Case> {};

TEST_P(IndexPageEncoding, ReadsBackAsWrittenWithTheSharedPrefixStoredOnce) {
    const auto [version, kind] = GetParam();
    const IndexPageLayout& layout = IndexPageLayout::of(version);
    const bool leaf = kind == IndexPageKind::Leaf;
    IndexPage page;
    page.number = 77;
    page.kind = kind;
    page.prevPage = 12;
    page.nextPage = 0x01020304;
    page.tailPage = leaf ? 0 : 99;
    // All forty keys share the bytes 7F 80 00 01 and differ only in their fifth byte; intermediate
    // entries also carry a child page, 1000 + i.
    for (uint8_t i = 0; i < 40; ++i)
        page.entries.push_back(entry({0x7F, 0x80, 0x00, 0x01, i}, 0x123456 + i, i, leaf ? 0 : 1000u + i));

    // The buffer is filled with 0xEE rather than zero, so the round trip does not depend on the
    // buffer starting blank.
    std::vector<uint8_t> bytes(layout.pageSize, 0xEE);
    // The second argument, 5, is the owning table, which is checked at byte 4 below.
    ASSERT_TRUE(jet::encodeIndexPage(page, 5, version, bytes));
    auto parsed = jet::index::parseIndexPage(bytes, 77, version);
    ASSERT_TRUE(parsed.isOk()) << parsed.error().description;
    EXPECT_EQ(parsed->kind, kind);
    EXPECT_EQ(parsed->prevPage, 12u);
    EXPECT_EQ(parsed->nextPage, 0x01020304u);
    EXPECT_EQ(parsed->tailPage, page.tailPage);
    ASSERT_EQ(parsed->entries.size(), page.entries.size());
    for (size_t i = 0; i < page.entries.size(); ++i) {
        EXPECT_EQ(parsed->entries[i].key, page.entries[i].key);
        EXPECT_EQ(parsed->entries[i].row, page.entries[i].row);
        EXPECT_EQ(parsed->entries[i].child, page.entries[i].child);
    }
    // The four key bytes every entry shares are stored once; the free space field says what is left.
    EXPECT_EQ(bytes[layout.prefixLengthOffset], 4);
    // Each entry takes 5 key bytes, 4 for the row and, on intermediate pages, 4 for the child. The
    // first entry is stored whole and the other 39 drop the 4 shared bytes: a leaf uses 40*9 - 156
    // = 204 bytes, an intermediate page 40*13 - 156 = 364.
    const size_t entrySize = 5 + 4 + (leaf ? 0 : 4);
    const size_t used = 40 * entrySize - 39 * 4;
    EXPECT_EQ(jet::encodedEntriesSize(page.entries, leaf, version), used);
    // Bytes 2 and 3 hold the free space little-endian: the capacity minus the bytes the entries
    // use.
    EXPECT_EQ(bytes[2] | bytes[3] << 8, int(jet::indexPageCapacity(version) - used));
    EXPECT_EQ(bytes[4], 5);  // the owning table
    EXPECT_EQ(bytes[1], 1);
}

INSTANTIATE_TEST_SUITE_P(BothVersions, IndexPageEncoding,
                         ::testing::Values(Case{JetVersion::Jet4, IndexPageKind::Leaf},
                                           Case{JetVersion::Jet4, IndexPageKind::Intermediate},
                                           Case{JetVersion::Jet3, IndexPageKind::Leaf},
                                           Case{JetVersion::Jet3, IndexPageKind::Intermediate}));

// A default IndexPage with no entries encodes as a leaf that parses back with nothing in it.
TEST(IndexPageEncoding, EmptyLeafIsAValidEmptyIndex) {
    for (JetVersion version : {JetVersion::Jet3, JetVersion::Jet4}) {
        std::vector<uint8_t> bytes(IndexPageLayout::of(version).pageSize);
        IndexPage empty;
        ASSERT_TRUE(jet::encodeIndexPage(empty, 2, version, bytes));
        auto parsed = jet::index::parseIndexPage(bytes, 1, version);
        ASSERT_TRUE(parsed.isOk());
        EXPECT_TRUE(parsed->isLeaf());
        EXPECT_TRUE(parsed->entries.empty());
    }
}

// The first page has too many entries for a Jet3 page. The second has a row page of 0x1000000,
// which is refused even though 0x123456 + i round-trips above.
TEST(IndexPageEncoding, RefusesWhatCannotBeStored) {
    const JetVersion version = JetVersion::Jet3;
    std::vector<uint8_t> bytes(IndexPageLayout::of(version).pageSize, 0xAB);
    const std::vector<uint8_t> before = bytes;
    IndexPage tooFull;
    for (uint32_t i = 0; i < 400; ++i) tooFull.entries.push_back(entry({0x7F, uint8_t(i >> 8), uint8_t(i)}, i, 0));
    EXPECT_FALSE(jet::encodeIndexPage(tooFull, 2, version, bytes));
    IndexPage farRow;
    farRow.entries.push_back(entry({0x7F, 1}, 0x1000000, 0));
    EXPECT_FALSE(jet::encodeIndexPage(farRow, 2, version, bytes));
    // Both refusals must leave every byte of the buffer as it was.
    EXPECT_EQ(bytes, before) << "a refused page must leave the buffer alone";
}

// planIndexPages returns [begin, end) ranges. They must follow one another without gaps, be
// non-empty, each fit on one page, and together cover all 2000 entries.
TEST(IndexPageSplit, GroupsFitAndCoverTheContentInOrder) {
    std::vector<IndexEntry> content;
    for (uint32_t i = 0; i < 2000; ++i)
        content.push_back(entry({0x7F, uint8_t(i >> 8), uint8_t(i), uint8_t(i * 7), 0x11, 0x22}, i, uint8_t(i)));
    for (JetVersion version : {JetVersion::Jet3, JetVersion::Jet4})
        for (bool leaf : {true, false})
            for (bool packLeft : {true, false}) {
                auto groups = jet::planIndexPages(content, leaf, version, packLeft);
                ASSERT_GT(groups.size(), 1u);
                size_t expectBegin = 0;
                for (auto [begin, end] : groups) {
                    EXPECT_EQ(begin, expectBegin);
                    EXPECT_LT(begin, end);
                    EXPECT_TRUE(jet::indexContentFits(std::span(content).subspan(begin, end - begin), leaf, version));
                    expectBegin = end;
                }
                EXPECT_EQ(expectBegin, content.size());
                // Only the first group is checked for being full: adding the next entry would make
                // it overflow.
                if (packLeft) {  // every page but the last is full: one more entry would not fit
                    auto [begin, end] = groups.front();
                    EXPECT_FALSE(jet::indexContentFits(std::span(content).subspan(begin, end + 1 - begin), leaf, version));
                }
            }
}

}  // namespace
