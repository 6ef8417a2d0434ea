#pragma once
// Walks one index in key order, or seeks the first entry at or after a key, reading only the
// pages on the way down plus the leaves it steps through.
#include <cstdint>
#include <span>
#include <unordered_set>

#include "jet/index/index_page.h"
#include "jet/index/index_page_view.h"
#include "jet/index/page_source.h"

namespace jet::index {

class IndexCursor {
public:
    IndexCursor(PageSource& source, uint32_t rootPage) : source_(source), root_(rootPage) {}

    // Each move says whether the cursor stands on an entry; false at the end, and also when a
    // damaged page stopped it, which status() then holds (as every cursor of the engine reads).
    // Positions on the first entry of the index.
    bool first();
    // Positions on the last entry of the index (next() then ends the walk).
    bool last();
    // Positions on the first entry whose key is >= key (a shorter key is a prefix match, so a
    // leading-columns key finds the first entry that starts with it).
    bool seek(std::span<const uint8_t> key);
    // Moves to the next entry in key order.
    bool next();
    // Moves to the entry before, in key order; false (at the end) past the first.
    bool prev();
    const Status& status() const { return status_; }

    bool atEnd() const { return atEnd_; }
    // The entry the cursor stands on; the next move changes it.
    const IndexEntry& entry() const { return current_; }
    // The leaf page the cursor stands on.
    uint32_t leafPage() const { return leaf_.number(); }
    // Index pages read by this cursor since it was made.
    uint64_t pagesRead() const { return pagesRead_; }

private:
    enum class Descent { Leftmost, Rightmost, ToKey };
    Status descend(Descent how, std::span<const uint8_t> key);
    // Reads a page into leaf_ (true) or, when it is not a leaf, into path_ (false).
    Result<bool> read(uint32_t number);
    // Reads the leaf a leaf's chain pointer names into leaf_, refusing a cycle or a page of
    // another kind.
    Status readChained(uint32_t number);
    // Moves along the leaf chain until an entry exists at or after `position_`.
    Status settle();
    // Moves back along the leaf chain while the leaf holds no entry (an index emptied at its end).
    Status settleBackward();
    bool land(Status moved);

    PageSource& source_;
    uint32_t root_;
    std::vector<uint8_t> leafBytes_;
    IndexPageView leaf_, path_;
    IndexEntry current_;
    size_t position_ = 0;
    bool atEnd_ = true;
    Status status_;
    std::unordered_set<uint32_t> leavesSeen_;  // guards the leaf chain against cycles
    uint64_t pagesRead_ = 0;
};

}  // namespace jet::index
