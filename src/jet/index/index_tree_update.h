#pragma once
// Changes one index tree in place: inserts and removes leaf entries, splitting pages that
// overflow, dropping pages that empty, and keeping every intermediate entry (the last entry of
// its child), the tail children and the sibling links of each level true. The root stays on its
// page, since the table definition names it.
//
// Intermediate pages are written as Access writes them: one entry per child except the rightmost,
// which is the page's tail child.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "jet/common/error.h"
#include "jet/index/index_page.h"
#include "jet/index/index_page_view.h"
#include "jet/storage/pager.h"
#include "jet/index/index_page_cache.h"

namespace jet {

// Hands out a fresh page for the tree (zeroed, dirty in the current transaction).
using IndexPageAllocator = std::function<Result<uint32_t>()>;
// Takes back a page that left the tree, so the file can use it again.
using IndexPageReleaser = std::function<Status(uint32_t)>;

class IndexTree {
public:
    IndexTree(Pager& pager, JetVersion version, uint32_t tdefPage, uint32_t rootPage, IndexPageAllocator allocate,
              IndexPageReleaser release)
        : pager_(pager),
          version_(version),
          tdefPage_(tdefPage),
          root_(rootPage),
          allocate_(std::move(allocate)),
          release_(std::move(release)),
          pages_(pager, version) {}

    // Adds a leaf entry; an entry with the same key and row already present means the index and
    // the table disagree, which is reported instead of written twice.
    Status insert(const index::IndexEntry& entry);
    // Removes a leaf entry; a missing entry is reported (the index does not match the table).
    Status remove(const index::IndexEntry& entry);
    // Whether any entry has exactly this key.
    Result<bool> containsKey(std::span<const uint8_t> key);
    // Leaves an empty root leaf and gives up every other page of the tree.
    Status clear();

    uint32_t rootPage() const { return root_; }

private:
    struct PathStep;
    // Most changes touch one leaf only: these edit it in place and return false, having changed
    // nothing, when the change needs more (a split, a new last entry a parent names, a new shared
    // prefix); the general way below then rewrites the pages concerned.
    bool insertInPlace(const index::IndexEntry& entry);
    bool removeInPlace(const index::IndexEntry& entry);
    // Walks from the root to the leaf that holds (or would take) `target` into leaf_, reading the
    // pages where they lie. `onlyTails` tells whether every step went through a tail child, so
    // that no page above names the leaf's last entry. False when the walk meets anything odd,
    // which the general way reports.
    bool findLeaf(const index::IndexEntry& target, bool& onlyTails);
    struct LeafPosition {
        size_t at = 0;                // where the entry stands or would stand on leaf_
        bool present = false;         // the entry is there
        bool lastNamedAbove = false;  // a page above names the leaf's last entry
    };
    std::optional<LeafPosition> locateInLeaf(const index::IndexEntry& entry);
    // The leaf's bytes, to be changed in the current transaction.
    std::span<uint8_t> changeLeaf();
    // Reads a page of the tree into `view`; a page outside the file or not an index page raises.
    PageRef readTreePage(uint32_t number, index::IndexPageView& view);
    void insertEntry(const index::IndexEntry& entry);
    void removeEntry(const index::IndexEntry& entry);
    std::vector<PathStep> descend(const index::IndexEntry& target, bool forInsert);
    std::vector<index::IndexEntry> childrenOf(PathStep& step);
    std::vector<index::IndexEntry> takeEntries(PathStep& step);
    void rewriteUpwards(std::vector<PathStep>& path, std::vector<index::IndexEntry> content, size_t changedAt);
    std::vector<index::IndexEntry> writeLevel(const index::IndexPage& old, bool isRoot,
                                              std::vector<index::IndexEntry> content, size_t changedAt);
    void growRoot(index::IndexPageKind kind, std::vector<index::IndexEntry> content,
                  std::vector<std::pair<size_t, size_t>> groups);
    void collapseRoot();
    index::IndexEntry lastEntryBelow(uint32_t page);
    void writePage(index::IndexPage page);
    void setLink(uint32_t page, uint32_t offset, uint32_t value);
    void releasePage(uint32_t number);
    uint32_t newPage();

    Pager& pager_;
    JetVersion version_;
    uint32_t tdefPage_;
    uint32_t root_;
    IndexPageAllocator allocate_;
    IndexPageReleaser release_;
    IndexPageCache pages_;
    index::IndexPageViewCache views_;
    index::IndexPageView walk_, leaf_;
    PageRef leafRef_;  // keeps leaf_'s bytes alive while the leaf is changed
};

}  // namespace jet
