// Editing leaf pages in place must give exactly the bytes a full re-encoding would, and reading
// entries where they lie must agree with the decoded page.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "jet/index/index_page.h"
#include "jet/index/index_page_view.h"
#include "jet/index/index_page_edit.h"
#include "jet/index/index_page_writer.h"

namespace {

using jet::JetVersion;
using jet::index::IndexEntry;
using jet::index::IndexPage;
using jet::index::IndexPageView;

// A strict less-than built on compareEntries, so std::lower_bound, std::sort and the page code all
// put entries in the same order.
bool less(const IndexEntry& a, const IndexEntry& b) { return jet::index::compareEntries(a, b) < 0; }

// Keys share a long prefix, often repeat (so rows decide the order) and vary in length, so edits
// meet pages whose shared prefix they would change.
IndexEntry randomEntry(std::mt19937& rng) {
    IndexEntry e;
    e.key = {0x7F, 0x10, 0x20};
    const int extra = int(rng() % 4);
    for (int i = 0; i < extra; ++i) e.key.push_back(uint8_t(0x40 + rng() % 3));
    // Only 50 data pages and 4 rows are drawn, so equal keys with different rows are common and
    // whole duplicate entries also occur; callers must skip those.
    e.row = {uint32_t(rng() % 50), uint8_t(rng() % 4)};
    return e;
}

// Every encoding uses page number 9 and next page 31, so two encodings of the same entries can be
// compared byte for byte; the views below are reset with the same number 9.
std::vector<uint8_t> encode(const std::vector<IndexEntry>& entries, JetVersion version) {
    IndexPage page;
    page.number = 9;
    page.nextPage = 31;
    page.entries = entries;
    // The buffer is one page of the chosen version; EXPECT rather than ASSERT is used because
    // gtest's ASSERT macros need a function returning void.
    std::vector<uint8_t> bytes(jet::index::IndexPageLayout::of(version).pageSize);
    EXPECT_TRUE(jet::encodeIndexPage(page, 2, version, bytes));
    return bytes;
}

// Parameterised on the file version; the suite is instantiated below for both Jet3 and Jet4.
class InPlaceEdits : public ::testing::TestWithParam<JetVersion> {};

TEST_P(InPlaceEdits, GiveTheBytesOfAFullRewrite) {
    const JetVersion version = GetParam();
    std::mt19937 rng(7);
    size_t inserted = 0, removed = 0, declined = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<IndexEntry> entries;
        // The model list is built by inserting at its lower bound and dropping exact duplicates,
        // so it stays sorted and unique as a page requires.
        const size_t count = 1 + rng() % 40;
        while (entries.size() < count) {
            IndexEntry e = randomEntry(rng);
            auto at = std::lower_bound(entries.begin(), entries.end(), e, less);
            if (at == entries.end() || jet::index::compareEntries(*at, e) != 0) entries.insert(at, e);
        }
        std::vector<uint8_t> page = encode(entries, version);
        // Each round makes 30 edits; each accepted edit becomes the page for the next step, so
        // errors that build up over several edits are caught too.
        for (int step = 0; step < 30; ++step) {
            IndexPageView view;
            // The view is reset on every step because the page bytes may have changed since the
            // last one.
            ASSERT_TRUE(view.reset(page, 9, version));
            // Edits go to a copy, so a declined insert can be checked against the untouched page.
            std::vector<uint8_t> edited = page;
            if (rng() % 2) {
                IndexEntry e = randomEntry(rng);
                const size_t at = view.lowerBound(e);
                // An entry already on the page is not inserted again, since pages hold unique
                // entries.
                if (at < view.size() && view.compareEntry(at, e) == 0) continue;
                if (!jet::insertLeafEntryInPlace(edited, view, at, e, version)) {
                    ++declined;
                    EXPECT_EQ(edited, page) << "a declined edit leaves the page alone";
                    continue;
                }
                // The position comes from the view yet is used in the model list; this holds only
                // because the view orders entries as compareEntries does.
                entries.insert(entries.begin() + long(at), e);
                ++inserted;
            } else {
                if (entries.empty()) continue;
                const size_t at = rng() % entries.size();
                // Removal is asked about first and, when declined, is not attempted, so the copy
                // stays unchanged and the rewrite check is skipped.
                if (!jet::canRemoveLeafEntryInPlace(view, at, version)) {
                    ++declined;
                    continue;
                }
                jet::removeLeafEntryInPlace(edited, view, at, version);
                entries.erase(entries.begin() + long(at));
                ++removed;
            }
            // The in-place result must equal a full re-encoding of the updated model list.
            ASSERT_EQ(edited, encode(entries, version)) << "round " << round << " step " << step;
            page = edited;
        }
    }
    // Every kind of outcome was met often enough to mean something.
    EXPECT_GT(inserted, 500u);
    EXPECT_GT(removed, 500u);
    EXPECT_GT(declined, 100u);
}

INSTANTIATE_TEST_SUITE_P(BothVersions, InPlaceEdits, ::testing::Values(JetVersion::Jet3, JetVersion::Jet4));

TEST(InPlaceEdits, DeclineWhatTheyCannotDoExactly) {
    const JetVersion version = JetVersion::Jet4;
    auto e = [](std::vector<uint8_t> key, uint32_t page) { return IndexEntry{std::move(key), {page, 0}, 0}; };
    const std::vector<IndexEntry> entries{e({1, 2, 3}, 1), e({1, 2, 4}, 1), e({1, 2, 5}, 1)};
    std::vector<uint8_t> page = encode(entries, version);
    IndexPageView view;
    ASSERT_TRUE(view.reset(page, 9, version));
    // The three keys 1 2 3, 1 2 4 and 1 2 5 share the prefix 1 2, so the page stores a prefix
    // length of 2.
    ASSERT_EQ(view.prefixLength(), 2u);
    std::vector<uint8_t> edited = page;
    // Each of these inserts would alter more than its own entry: a new first entry, a prefix cut
    // from 1 2 to 1, or a data page of 0x1000000, one past the largest three-byte value.
    EXPECT_FALSE(jet::insertLeafEntryInPlace(edited, view, 0, e({1, 2, 0}, 1), version)) << "a new first entry";
    EXPECT_FALSE(jet::insertLeafEntryInPlace(edited, view, 3, e({1, 3}, 1), version)) << "a shorter shared prefix";
    EXPECT_FALSE(jet::insertLeafEntryInPlace(edited, view, 3, e({1, 2, 9}, 0x1000000), version)) << "a row out of reach";
    EXPECT_EQ(edited, page);
    // Removing entry 0 is declined while entries 1 and 2 may go, since the last remaining entry
    // still shares 1 2 with the first.
    EXPECT_FALSE(jet::canRemoveLeafEntryInPlace(view, 0, version));
    EXPECT_TRUE(jet::canRemoveLeafEntryInPlace(view, 1, version));
    EXPECT_TRUE(jet::canRemoveLeafEntryInPlace(view, 2, version)) << "the new last still shares exactly 1 2";

    // A page full to the last byte takes nothing more.
    std::vector<IndexEntry> full;
    // Keys 9, i high byte, i low byte are unique and rising; the loop stops at the first list too
    // big for a page, and the pop leaves the fullest list that fits.
    for (uint32_t i = 0;; ++i) {
        full.push_back(e({9, uint8_t(i >> 8), uint8_t(i)}, 1));
        if (jet::encodedEntriesSize(full, true, version) > jet::indexPageCapacity(version)) break;
    }
    full.pop_back();
    page = encode(full, version);
    ASSERT_TRUE(view.reset(page, 9, version));
    edited = page;
    // Key 9 FF FF sorts after every key built above, so it would go at the end of the already full
    // page.
    EXPECT_FALSE(jet::insertLeafEntryInPlace(edited, view, full.size(), e({9, 0xFF, 0xFF}, 1), version));
}

// Checks the view's lowerBound, lowerBoundKey and entry against std::lower_bound and the decoded
// entries, for 300 random targets per version.
TEST(IndexPageViews, CompareAndSearchAsTheDecodedEntriesDo) {
    std::mt19937 rng(11);
    for (JetVersion version : {JetVersion::Jet3, JetVersion::Jet4}) {
        std::vector<IndexEntry> entries;
        for (int i = 0; i < 60; ++i) entries.push_back(randomEntry(rng));
        std::sort(entries.begin(), entries.end(), less);
        // Duplicates are removed because a page holds each entry once, and lowerBound is only
        // defined on unique sorted entries.
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [](const IndexEntry& a, const IndexEntry& b) { return jet::index::compareEntries(a, b) == 0; }),
                      entries.end());
        const std::vector<uint8_t> page = encode(entries, version);
        IndexPageView view;
        ASSERT_TRUE(view.reset(page, 9, version));
        ASSERT_EQ(view.size(), entries.size());
        for (int probe = 0; probe < 300; ++probe) {
            const IndexEntry target = randomEntry(rng);
            const size_t expected = size_t(std::lower_bound(entries.begin(), entries.end(), target, less) - entries.begin());
            EXPECT_EQ(view.lowerBound(target), expected);
            // The key-only bound ignores rows, so for a key present several times it is the first
            // entry with that key, whatever the target's row.
            const size_t expectedKey = size_t(
                std::lower_bound(entries.begin(), entries.end(), target.key,
                                 [](const IndexEntry& e, const std::vector<uint8_t>& k) { return jet::index::compareKeys(e.key, k) < 0; }) -
                entries.begin());
            EXPECT_EQ(view.lowerBoundKey(target.key), expectedKey);
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            IndexEntry e = view.entry(i);
            EXPECT_EQ(e.key, entries[i].key);
            EXPECT_EQ(e.row, entries[i].row);
        }
    }
}

TEST(IndexPageViews, CacheNoticesAChangedPage) {
    const JetVersion version = JetVersion::Jet4;
    auto e = [](uint8_t k) { return IndexEntry{{0x7F, k}, {1, 0}, 0}; };
    std::vector<uint8_t> page = encode({e(1), e(2), e(3)}, version);
    jet::index::IndexPageViewCache cache;
    IndexPageView view;
    ASSERT_TRUE(cache.reset(view, page, 9, version));
    EXPECT_EQ(view.size(), 3u);
    // The second reset, with a page of four entries, must see the new contents rather than return
    // the three cached ones.
    page = encode({e(1), e(2), e(3), e(4)}, version);
    ASSERT_TRUE(cache.reset(view, page, 9, version));
    EXPECT_EQ(view.size(), 4u);
    // Changing the first byte makes the bytes no longer pass as an index page, so reset must fail
    // instead of reusing the cache.
    page[0] = 0x01;  // no longer an index page
    EXPECT_FALSE(cache.reset(view, page, 9, version));
}

}  // namespace
