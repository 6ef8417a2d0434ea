#include "jet/index/index_tree_update.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_set>

#include "jet/index/pager_page_source.h"
#include "jet/index/tree_check.h"
#include "jet/index/index_page_edit.h"
#include "jet/index/index_page_split.h"
#include "jet/storage/byte_view.h"
#include "jet/index/index_page_writer.h"

namespace jet {

using index::childEntry;
using index::IndexEntry;
using index::IndexPage;
using index::IndexPageKind;
using index::IndexPageLayout;

namespace {

// Far deeper than any real index: a page holds hundreds of entries per level.
constexpr size_t kMaxDepth = 32;

[[noreturn]] void corrupt(const std::string& what) { raise(err::Corrupt, "インデックスが壊れています: " + what); }

std::string describe(const IndexEntry& e) {
    return std::to_string(e.row.page) + ":" + std::to_string(e.row.row);
}

bool sameEntry(const IndexEntry& a, const IndexEntry& b) { return index::compareEntries(a, b) == 0; }

// A page without its entries: what a rewrite keeps of the page it replaces.
IndexPage headerOf(const IndexPage& page) {
    IndexPage header;
    header.number = page.number;
    header.kind = page.kind;
    header.prevPage = page.prevPage;
    header.nextPage = page.nextPage;
    header.tailPage = page.tailPage;
    return header;
}

}  // namespace

// One page on the way from the root to a leaf: the child the way continues in (an index into the
// page's entries, or the entry count for the tail child) and, when known, the last leaf entry
// below the page.
struct IndexTree::PathStep {
    std::shared_ptr<IndexPage> page;
    size_t slot = 0;
    std::optional<IndexEntry> subtreeLast;

    bool viaTail() const { return slot == page->entries.size(); }
};

Status IndexTree::insert(const IndexEntry& entry) {
    return guarded([&] {
        insertEntry(entry);
        return Status::ok();
    }).status();
}

Status IndexTree::remove(const IndexEntry& entry) {
    return guarded([&] {
        removeEntry(entry);
        return Status::ok();
    }).status();
}

Result<bool> IndexTree::containsKey(std::span<const uint8_t> key) {
    return guarded([&]() -> bool {
        // The first entry with this key lies in the first child whose last entry is not below it.
        uint32_t number = root_;
        std::unordered_set<uint32_t> seen;
        for (;;) {
            if (seen.size() >= kMaxDepth || !seen.insert(number).second)
                corrupt("ページ " + std::to_string(root_) + " からの階層が深すぎるか循環しています");
            PageRef ref = readTreePage(number, walk_);
            const size_t at = walk_.lowerBoundKey(key);
            if (walk_.isLeaf()) {
                if (at < walk_.size()) return walk_.compareKey(at, key) == 0;
                // Every entry here is below the key; the next leaf starts above this page's last.
                if (walk_.nextPage() == 0) return false;
                ref = readTreePage(walk_.nextPage(), walk_);
                return walk_.isLeaf() && !walk_.empty() && walk_.compareKey(0, key) == 0;
            }
            const uint32_t from = number;
            if (at < walk_.size()) number = walk_.child(at);
            else if (walk_.tailPage() != 0) number = walk_.tailPage();
            else return false;
            if (number == 0) corrupt("中間ページ " + std::to_string(from) + " に子ページのないエントリがあります");
        }
    });
}

PageRef IndexTree::readTreePage(uint32_t number, index::IndexPageView& view) {
    if (number == 0 || number >= pager_.pageCount())
        corrupt("ページ " + std::to_string(number) + " はファイルの範囲外です");
    PageRef ref = pager_.get(number);
    if (Status s = views_.reset(view, ref.span(), number, version_); !s) raise(s.error());
    return ref;
}

bool IndexTree::findLeaf(const IndexEntry& target, bool& onlyTails) {
    onlyTails = true;
    uint32_t number = root_;
    for (size_t depth = 0; depth < kMaxDepth; ++depth) {
        if (number == 0 || number >= pager_.pageCount()) return false;
        leafRef_ = pager_.get(number);
        if (!views_.reset(leaf_, leafRef_.span(), number, version_)) return false;
        if (leaf_.isLeaf()) return true;
        // Each entry names the last leaf entry of its child; beyond the last entry lies the tail.
        const size_t at = leaf_.lowerBound(target);
        if (at < leaf_.size()) {
            number = leaf_.child(at);
            onlyTails = false;
        } else if (leaf_.tailPage() != 0) {
            number = leaf_.tailPage();
        } else {
            return false;
        }
    }
    return false;
}

std::optional<IndexTree::LeafPosition> IndexTree::locateInLeaf(const IndexEntry& entry) {
    bool onlyTails = false;
    if (!findLeaf(entry, onlyTails)) return std::nullopt;
    LeafPosition p;
    p.at = leaf_.lowerBound(entry);
    p.present = p.at < leaf_.size() && leaf_.compareEntry(p.at, entry) == 0;
    p.lastNamedAbove = !onlyTails;
    return p;
}

std::span<uint8_t> IndexTree::changeLeaf() {
    auto bytes = pager_.beginChange(leaf_.number());
    if (!bytes.isOk()) raise(bytes.error());
    return {*bytes, pager_.pageSize()};
}

bool IndexTree::insertInPlace(const IndexEntry& entry) {
    const auto p = locateInLeaf(entry);
    // A duplicate is reported the careful way; a new last entry changes what a parent knows.
    if (!p || p->present || (p->at == leaf_.size() && p->lastNamedAbove)) return false;
    const std::span<uint8_t> page = changeLeaf();
    auto ends = insertLeafEntryInPlace(page, leaf_, p->at, entry, version_);
    if (!ends) return false;
    views_.remember(page, leaf_.number(), version_, std::move(*ends));
    return true;
}

bool IndexTree::removeInPlace(const IndexEntry& entry) {
    const auto p = locateInLeaf(entry);
    // A missing entry is reported the careful way; so is a last entry a parent names.
    if (!p || !p->present || (p->at + 1 == leaf_.size() && p->lastNamedAbove)) return false;
    if (!canRemoveLeafEntryInPlace(leaf_, p->at, version_)) return false;
    const std::span<uint8_t> page = changeLeaf();
    views_.remember(page, leaf_.number(), version_, removeLeafEntryInPlace(page, leaf_, p->at, version_));
    return true;
}

Status IndexTree::clear() {
    return guarded([&] {
        index::PagerPageSource source(pager_, version_);
        const index::IndexTreeReport tree = index::checkIndexTree(source, root_);
        for (uint32_t page : tree.pages) {
            // Only pages that are this table's index pages are given up, whatever a damaged tree
            // points at.
            if (page == root_) continue;
            PageRef ref = pager_.get(page);
            if (index::isIndexPage(ref.span()) && ref.view().u32(4) == tdefPage_) releasePage(page);
        }
        IndexPage empty;
        empty.number = root_;
        writePage(std::move(empty));
        return Status::ok();
    }).status();
}

void IndexTree::writePage(IndexPage page) {
    auto bytes = pager_.beginChange(page.number);
    if (!bytes.isOk()) raise(bytes.error());
    Status s = encodeIndexPage(page, tdefPage_, version_, std::span<uint8_t>(*bytes, pager_.pageSize()));
    raiseIfFailed(s);
    pages_.remember(std::make_shared<IndexPage>(std::move(page)));
}

void IndexTree::setLink(uint32_t page, uint32_t offset, uint32_t value) {
    if (page == 0) return;
    auto bytes = pager_.beginChange(page);
    if (!bytes.isOk()) raise(bytes.error());
    if (!index::isIndexPage(std::span<const uint8_t>(*bytes, pager_.pageSize())))
        corrupt("隣のページ " + std::to_string(page) + " がインデックス ページではありません");
    ByteWriter(*bytes, pager_.pageSize()).put32(offset, value);
}

void IndexTree::releasePage(uint32_t number) {
    if (Status s = release_(number); !s) raise(s.error());
    pages_.forget(number);
}

uint32_t IndexTree::newPage() {
    auto page = allocate_();
    if (!page.isOk()) raise(page.error());
    return *page;
}

IndexEntry IndexTree::lastEntryBelow(uint32_t number) {
    for (size_t depth = 0; depth < kMaxDepth; ++depth) {
        auto page = pages_.get(number);
        if (page->isLeaf()) {
            if (page->entries.empty()) corrupt("中間ページの下に空のリーフ ページ " + std::to_string(number) + " があります");
            return page->entries.back();
        }
        if (page->tailPage != 0) number = page->tailPage;
        else if (!page->entries.empty()) number = page->entries.back().child;
        else corrupt("中間ページ " + std::to_string(number) + " に子ページがありません");
    }
    corrupt("ページ " + std::to_string(root_) + " からの階層が深すぎます");
}

std::vector<IndexTree::PathStep> IndexTree::descend(const IndexEntry& target, bool forInsert) {
    std::vector<PathStep> path;
    std::unordered_set<uint32_t> seen;
    uint32_t number = root_;
    std::optional<IndexEntry> subtreeLast;
    for (;;) {
        if (path.size() >= kMaxDepth || !seen.insert(number).second)
            corrupt("ページ " + std::to_string(root_) + " からの階層が深すぎるか循環しています");
        PathStep step;
        step.page = pages_.get(number);
        step.subtreeLast = subtreeLast;
        const IndexPage& page = *step.page;
        if (page.isLeaf()) {
            path.push_back(std::move(step));
            return path;
        }
        // Each entry names the last leaf entry of its child; what lies beyond the last entry
        // belongs to the tail child.
        auto it = std::lower_bound(page.entries.begin(), page.entries.end(), target,
                                   [](const IndexEntry& a, const IndexEntry& b) { return index::compareEntries(a, b) < 0; });
        if (it != page.entries.end()) {
            step.slot = size_t(it - page.entries.begin());
            subtreeLast = *it;
            number = it->child;
        } else if (page.tailPage != 0) {
            step.slot = page.entries.size();
            number = page.tailPage;
        } else if (forInsert && !page.entries.empty()) {
            step.slot = page.entries.size() - 1;
            subtreeLast = page.entries.back();
            number = page.entries.back().child;
        } else if (page.entries.empty()) {
            corrupt("中間ページ " + std::to_string(number) + " に子ページがありません");
        } else {
            return {};  // beyond the last entry: not in the index
        }
        if (number == 0) corrupt("中間ページ " + std::to_string(page.number) + " に子ページのないエントリがあります");
        path.push_back(std::move(step));
    }
}

// The children of an intermediate page on the path (taken out of the decoded page, which only
// its header is needed of afterwards), each as an entry naming the child and its last leaf entry;
// the tail child's last entry is only worked out when it is not the one changing.
std::vector<IndexEntry> IndexTree::childrenOf(PathStep& step) {
    IndexEntry tail;
    const uint32_t tailPage = step.page->tailPage;
    if (tailPage != 0 && !step.viaTail()) tail = step.subtreeLast ? *step.subtreeLast : lastEntryBelow(tailPage);
    std::vector<IndexEntry> children = takeEntries(step);
    if (tailPage != 0) children.push_back(childEntry(tail, tailPage));
    return children;
}

// The leaf's entries, to be changed: taken over from the cache when nothing else holds them.
std::vector<IndexEntry> IndexTree::takeEntries(PathStep& step) {
    pages_.forget(step.page->number);
    if (step.page.use_count() == 1) return std::move(step.page->entries);
    return step.page->entries;
}

void IndexTree::insertEntry(const IndexEntry& entry) {
    if (insertInPlace(entry)) return;
    std::vector<PathStep> path = descend(entry, true);
    PathStep& leaf = path.back();
    const auto& entries = leaf.page->entries;
    auto at = std::lower_bound(entries.begin(), entries.end(), entry,
                               [](const IndexEntry& a, const IndexEntry& b) { return index::compareEntries(a, b) < 0; });
    if (at != entries.end() && sameEntry(*at, entry))
        corrupt("行 " + describe(entry) + " のエントリがすでにあります");
    const size_t position = size_t(at - entries.begin());
    IndexPage header = headerOf(*leaf.page);
    std::vector<IndexEntry> content = takeEntries(leaf);
    IndexEntry stored = entry;
    stored.child = 0;
    content.insert(content.begin() + long(position), std::move(stored));
    leaf.page = std::make_shared<IndexPage>(std::move(header));
    rewriteUpwards(path, std::move(content), position);
}

void IndexTree::removeEntry(const IndexEntry& entry) {
    if (removeInPlace(entry)) return;
    std::vector<PathStep> path = descend(entry, false);
    auto missing = [&] { corrupt("行 " + describe(entry) + " のエントリがインデックスにありません"); };
    if (path.empty()) missing();
    PathStep& leaf = path.back();
    const auto& entries = leaf.page->entries;
    auto at = std::lower_bound(entries.begin(), entries.end(), entry,
                               [](const IndexEntry& a, const IndexEntry& b) { return index::compareEntries(a, b) < 0; });
    if (at == entries.end() || !sameEntry(*at, entry)) missing();
    const size_t position = size_t(at - entries.begin());
    IndexPage header = headerOf(*leaf.page);
    std::vector<IndexEntry> content = takeEntries(leaf);
    content.erase(content.begin() + long(position));
    leaf.page = std::make_shared<IndexPage>(std::move(header));
    rewriteUpwards(path, std::move(content), position);
    collapseRoot();
}

// Writes the changed level and carries the change up as long as what a parent knows of its child
// (the child's pages and their last entries) changed.
void IndexTree::rewriteUpwards(std::vector<PathStep>& path, std::vector<IndexEntry> content, size_t changedAt) {
    std::vector<IndexEntry> pieces = writeLevel(*path.back().page, path.size() == 1, std::move(content), changedAt);
    for (size_t level = path.size() - 1; level-- > 0;) {
        PathStep& parent = path[level];
        const IndexPage& page = *parent.page;
        const bool samePage = pieces.size() == 1 && pieces[0].child ==
                                                        (parent.viaTail() ? page.tailPage : page.entries[parent.slot].child);
        if (samePage && !parent.viaTail()) {
            if (sameEntry(pieces[0], page.entries[parent.slot])) return;
        } else if (samePage) {
            // The tail child has no entry here: only the page's own last entry moved, which
            // matters to the entry naming this page one level up.
            if (parent.subtreeLast && sameEntry(*parent.subtreeLast, pieces[0])) return;
            pieces = {childEntry(pieces[0], page.number)};
            continue;
        }
        std::vector<IndexEntry> children = childrenOf(parent);
        children.erase(children.begin() + long(parent.slot));
        children.insert(children.begin() + long(parent.slot), pieces.begin(), pieces.end());
        pieces = writeLevel(page, level == 0, std::move(children), parent.slot);
    }
}

// Writes one page's new content, split over as many pages as it needs (the first keeps the page's
// number) or dropped when empty. Returns what now stands in the parent for the page: one child
// entry per page.
std::vector<IndexEntry> IndexTree::writeLevel(const IndexPage& old, bool isRoot, std::vector<IndexEntry> content,
                                             size_t changedAt) {
    const bool leaf = old.isLeaf();
    const IndexPageLayout& layout = IndexPageLayout::of(version_);
    if (content.empty()) {
        if (isRoot) {
            IndexPage empty;
            empty.number = root_;
            writePage(std::move(empty));
            return {};
        }
        setLink(old.prevPage, layout.nextPageOffset, old.nextPage);
        setLink(old.nextPage, layout.prevPageOffset, old.prevPage);
        releasePage(old.number);
        return {};
    }
    const bool growsAtEnd = changedAt + 1 >= content.size() && old.nextPage == 0;
    auto groups = planIndexPages(content, leaf, version_, growsAtEnd);
    if (isRoot && groups.size() > 1) {
        growRoot(old.kind, std::move(content), std::move(groups));
        return {};
    }
    std::vector<uint32_t> numbers{old.number};
    for (size_t g = 1; g < groups.size(); ++g) numbers.push_back(newPage());
    const uint32_t oldNext = old.nextPage;
    std::vector<IndexEntry> pieces;
    for (IndexPage& page : levelPages(old.kind, std::move(content), groups, numbers, pieces, old.prevPage, oldNext))
        writePage(std::move(page));
    if (groups.size() > 1) setLink(oldNext, layout.prevPageOffset, numbers.back());
    return pieces;
}

// The root cannot move, so when its content needs more than one page the content goes to new
// pages below it and the root becomes (or stays) an intermediate page over them.
void IndexTree::growRoot(IndexPageKind kind, std::vector<IndexEntry> content,
                         std::vector<std::pair<size_t, size_t>> groups) {
    for (size_t depth = 0; depth < kMaxDepth; ++depth) {
        std::vector<uint32_t> numbers;
        for (size_t g = 0; g < groups.size(); ++g) numbers.push_back(newPage());
        std::vector<IndexEntry> children;
        for (IndexPage& page : levelPages(kind, std::move(content), groups, numbers, children)) writePage(std::move(page));
        content = std::move(children);
        kind = IndexPageKind::Intermediate;
        groups = planIndexPages(content, false, version_, false);
        if (groups.size() == 1) break;
    }
    IndexPage root;
    root.number = root_;
    root.kind = IndexPageKind::Intermediate;
    root.entries = std::move(content);
    makeLastChildTheTail(root);
    writePage(std::move(root));
}

// A root left with a single child takes over that child's content, so removals shrink the tree.
void IndexTree::collapseRoot() {
    for (size_t depth = 0; depth < kMaxDepth; ++depth) {
        auto root = pages_.get(root_);
        if (root->isLeaf()) return;
        const size_t children = root->entries.size() + (root->tailPage != 0 ? 1 : 0);
        if (children != 1) return;
        const uint32_t only = root->tailPage != 0 ? root->tailPage : root->entries.front().child;
        IndexPage child = *pages_.get(only);
        child.number = root_;
        child.prevPage = 0;
        child.nextPage = 0;
        writePage(std::move(child));
        releasePage(only);
    }
}

}  // namespace jet
