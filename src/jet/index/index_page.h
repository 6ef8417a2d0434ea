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

// Index entries sort by their key bytes, then by row location.
int compareEntries(const IndexEntry& a, const IndexEntry& b);
int compareKeys(std::span<const uint8_t> a, std::span<const uint8_t> b);

enum class IndexPageKind : uint8_t { Intermediate = 0x03, Leaf = 0x04 };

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

// Whether a raw page is an index page at all (type byte 0x03 or 0x04).
bool isIndexPage(std::span<const uint8_t> page);

// Decodes a page; any inconsistency (bad type, entries past the page end, a prefix longer than
// the first entry, an entry too short for its row pointer) is reported as a corrupt-file error.
Result<IndexPage> parseIndexPage(std::span<const uint8_t> page, uint32_t number, JetVersion version);

// Reads and decodes one page through a page source.
Result<IndexPage> readIndexPage(PageSource& source, uint32_t number);

}  // namespace jet::index
