#pragma once
// Encodes one index page (leaf or intermediate) from its full entries, the inverse of
// parseIndexPage: the entries of a page share their longest common key prefix, which is stored
// once with the first entry, and the entry-end bitmask says where each entry stops.
#include <cstdint>
#include <span>

#include "jet/common/error.h"
#include "jet/index/index_page.h"

namespace jet {

// Bytes one entry takes on a page before prefix compression (key, row pointer, child link).
size_t indexEntrySize(const index::IndexEntry& entry, bool leaf);

// Bytes the entries (in key order, as on every page) take once their shared prefix is stored
// only with the first one.
size_t encodedEntriesSize(std::span<const index::IndexEntry> entries, bool leaf, JetVersion version);

// Bytes available for entries on one page.
size_t indexPageCapacity(JetVersion version);

// The longest shared prefix a page of this version can record.
size_t maxSharedPrefixLength(JetVersion version);

// Writes one entry as a page stores it: its key without the first `skip` bytes (the shared
// prefix), then the row pointer and, on intermediate pages, the child link. Returns the length.
size_t writeStoredEntry(uint8_t* at, const index::IndexEntry& entry, size_t skip, bool leaf);

// Records how many entry bytes are still free on the page.
void writeFreeSpace(std::span<uint8_t> page, size_t freeBytes);

inline bool entriesFitOnePage(std::span<const index::IndexEntry> entries, bool leaf, JetVersion version) {
    return encodedEntriesSize(entries, leaf, version) <= indexPageCapacity(version);
}

// Writes `page` (kind, sibling links, tail child and entries in key order) over `out`, a whole
// page, for the table whose definition starts at `tdefPage`. Fails without touching `out` when
// the entries do not fit or a row pointer cannot be stored (page above 2^24, row above 255).
Status encodeIndexPage(const index::IndexPage& page, uint32_t tdefPage, JetVersion version, std::span<uint8_t> out);

}  // namespace jet
