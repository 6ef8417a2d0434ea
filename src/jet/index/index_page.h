#pragma once
// One index page (leaf or intermediate) decoded into full entries: the page-wide shared prefix is
// put back in front of every entry, so later code never sees the on-page compression.
#include <compare>
#include <cstdint>
#include <span>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/index/page_source.h"
#include "jet/storage/page_type.h"

namespace jet::index {

// Where a row lives: data page number and the row's slot on that page.
struct RowPointer {
    uint32_t page = 0;
    uint8_t row = 0;
    friend auto operator<=>(const RowPointer&, const RowPointer&) = default;
};

struct IndexEntry {
    Bytes key;           // the encoded key columns, without the row pointer
    RowPointer row;     // for intermediate entries: the last row of the child's subtree
    uint32_t child = 0;  // intermediate pages only: the page holding entries up to this one
};

// The intermediate entry that names page `child` by `last`, the last entry of its subtree.
inline IndexEntry childEntry(const IndexEntry& last, uint32_t child) { return IndexEntry{last.key, last.row, child}; }

// An entry's key is followed by the row pointer (data page in three bytes, then the row) and, on
// intermediate pages, the child page: both most significant byte first, so that entries sort as
// plain byte strings.
namespace entry_pointers {
constexpr size_t kRowSize = 4;
constexpr size_t kChildSize = 4;
inline size_t size(bool leaf) { return kRowSize + (leaf ? 0 : kChildSize); }
inline RowPointer row(const uint8_t* at) {
    return RowPointer{uint32_t(at[0]) << 16 | uint32_t(at[1]) << 8 | at[2], at[3]};
}
inline uint32_t child(const uint8_t* at) {
    at += kRowSize;
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}
// Writes size(leaf) bytes at `at`.
inline void store(uint8_t* at, const IndexEntry& entry, bool leaf) {
    const uint32_t page = entry.row.page;
    at[0] = uint8_t(page >> 16);
    at[1] = uint8_t(page >> 8);
    at[2] = uint8_t(page);
    at[3] = entry.row.row;
    if (leaf) return;
    for (size_t i = 0; i < kChildSize; ++i) at[kRowSize + i] = uint8_t(entry.child >> (8 * (kChildSize - 1 - i)));
}
}  // namespace entry_pointers

// Index entries sort by their key bytes, then by row location.
int compareEntries(const IndexEntry& a, const IndexEntry& b);
int compareKeys(std::span<const uint8_t> a, std::span<const uint8_t> b);

enum class IndexPageKind : uint8_t { Intermediate = page_type::IndexNode, Leaf = page_type::IndexLeaf };

struct IndexPage {
    uint32_t number = 0;
    IndexPageKind kind = IndexPageKind::Leaf;
    uint32_t prevPage = 0;
    uint32_t nextPage = 0;
    uint32_t tailPage = 0;  // intermediate pages: a child after the last entry (0 = none)
    std::vector<IndexEntry> entries;

    bool isLeaf() const { return kind == IndexPageKind::Leaf; }
};

// Where the pieces of an index page sit; the only place the two versions differ for index pages.
struct IndexPageLayout {
    uint32_t pageSize;
    uint32_t prevPageOffset;
    uint32_t nextPageOffset;
    uint32_t tailPageOffset;
    uint32_t prefixLengthOffset;
    uint32_t prefixLengthSize;  // Jet 3 keeps a flag in the byte after a 1-byte length
    uint32_t entryMaskOffset;
    uint32_t entryMaskSize;
    uint32_t firstEntryOffset() const { return entryMaskOffset + entryMaskSize; }
    static const IndexPageLayout& of(JetVersion v);
};

// Whether a raw page is an index page at all (either kind's type byte).
bool isIndexPage(std::span<const uint8_t> page);

// Decodes a page; any inconsistency (bad type, entries past the page end, a prefix longer than
// the first entry, an entry too short for its row pointer) is reported as a corrupt-file error.
Result<IndexPage> parseIndexPage(std::span<const uint8_t> page, uint32_t number, JetVersion version);

// Reads and decodes one page through a page source.
Result<IndexPage> readIndexPage(PageSource& source, uint32_t number);

}  // namespace jet::index
