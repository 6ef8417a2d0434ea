#pragma once
// Deciding how the content of one index page is spread over pages when it no longer fits one.
#include <cstddef>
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

}  // namespace jet
