#pragma once
// Adding or taking out one leaf entry right in the page's bytes. Most changes to an index land in
// the middle of a leaf with room to spare; for those, shifting the bytes after the entry and
// redrawing the entry mask does what decoding and re-encoding the whole page would, at a fraction
// of the cost. Whenever the page's shared prefix would change, or the entry does not fit, the
// edit declines and the caller rewrites the page whole.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "jet/index/index_page.h"
#include "jet/index/index_page_view.h"

namespace jet {

// Inserts `entry` as entry `at` of the leaf `view` reads. `page` is the writable copy of the same
// page (equal bytes). Declines, leaving `page` as it was, for a first entry, a page of fewer than
// two entries, a key without the page's shared prefix, a row pointer out of range, or no room.
// Returns where the page's entries end now.
std::optional<std::vector<uint16_t>> insertLeafEntryInPlace(std::span<uint8_t> page, const index::IndexPageView& view, size_t at,
                            const index::IndexEntry& entry, JetVersion version);

// Whether entry `at` can be taken out without changing the page's shared prefix (as long as what
// the first and last keys share): not on a page of fewer than three entries, never the first
// entry, and the last only when the new last entry shares exactly the prefix with the first.
bool canRemoveLeafEntryInPlace(const index::IndexPageView& view, size_t at, JetVersion version);

// Takes out entry `at` (which canRemoveLeafEntryInPlace allowed) of the leaf `view` reads; returns
// where the page's entries end now.
std::vector<uint16_t> removeLeafEntryInPlace(std::span<uint8_t> page, const index::IndexPageView& view, size_t at, JetVersion version);

}  // namespace jet
