#pragma once
// Deciding how the content of one index page is spread over pages when it no longer fits one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "jet/index/index_page.h"

namespace jet {

// The content of a page at one level: leaf entries, or the children of an intermediate page, each
// as an entry naming the child and the child's last leaf entry (the last child becomes the tail).
bool indexContentFits(std::span<const index::IndexEntry> content, bool leaf, JetVersion version);

// Splits `content` into consecutive [begin, end) groups that each fit one page; one group when it
// all fits. `packLeft` fills each page before starting the next, for content that grows at its
// end (ascending keys appended to the last page), so such an index stays dense; otherwise the
// groups are of about equal size, leaving room on both sides for later inserts.
std::vector<std::pair<size_t, size_t>> planIndexPages(std::span<const index::IndexEntry> content, bool leaf,
                                                      JetVersion version, bool packLeft);

// An intermediate page names its last child as its tail and keeps no entry for it.
void makeLastChildTheTail(index::IndexPage& page);

// A run of sibling pages of one level: `content` laid out over the pages `numbers`, one per group
// of `groups`, linked in order, the first to `before` and the last to `after` (0: none);
// intermediate pages take their last child as their tail. `above` receives one entry per page,
// naming it by its last entry, for the level above.
std::vector<index::IndexPage> levelPages(index::IndexPageKind kind, std::vector<index::IndexEntry> content,
                                         const std::vector<std::pair<size_t, size_t>>& groups,
                                         const std::vector<uint32_t>& numbers, std::vector<index::IndexEntry>& above,
                                         uint32_t before = 0, uint32_t after = 0);

}  // namespace jet
