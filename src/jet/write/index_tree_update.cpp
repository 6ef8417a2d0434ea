#include "jet/write/index_tree_update.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "jet/index/index_cursor.h"
#include "jet/index/pager_page_source.h"
#include "jet/index/tree_check.h"
#include "jet/write/index_page_split.h"
#include "jet/write/index_page_writer.h"

namespace jet {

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

IndexEntry childEntry(const IndexEntry& last, uint32_t child) {
    IndexEntry e;
    e.key = last.key;
    e.row = last.row;
    e.child = child;
    return e;
}

}  // namespace

// One page on the way from the root to a leaf. For an intermediate page, `content` lists its
// children (the tail included) as entries naming each child and the child's last leaf entry, and
// `slot` is the child the way continues in.
struct IndexTree::PathStep {
    IndexPage page;
    std::vector<IndexEntry> content;
    size_t slot = 0;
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
    index::PagerPageSource source(pager_, version_);
    index::IndexCursor cursor(source, root_);
    if (Status s = cursor.seek(key); !s) return s.error();
    if (cursor.atEnd()) return false;
    return index::compareKeys(cursor.entry().key, key) == 0;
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
        writePage(empty);
        return Status::ok();
    }).status();
}

IndexPage IndexTree::readPage(uint32_t number) {
    if (number == 0 || number >= pager_.pageCount()) corrupt("ページ " + std::to_string(number) + " はファイルの範囲外です");
    PageRef ref = pager_.get(number);
    auto page = index::parseIndexPage(ref.span(), number, version_);
    if (!page) raise(page.error().number, page.error().description);
    return std::move(*page);
}

void IndexTree::writePage(const IndexPage& page) {
    auto bytes = pager_.beginChange(page.number);
    if (!bytes) raise(bytes.error().number, bytes.error().description);
    Status s = encodeIndexPage(page, tdefPage_, version_, std::span<uint8_t>(*bytes, pager_.pageSize()));
    if (!s) raise(s.error().number, s.error().description);
}

void IndexTree::setLink(uint32_t page, uint32_t offset, uint32_t value) {
    if (page == 0) return;
    auto bytes = pager_.beginChange(page);
    if (!bytes) raise(bytes.error().number, bytes.error().description);
    if (!index::isIndexPage(std::span<const uint8_t>(*bytes, pager_.pageSize())))
        corrupt("隣のページ " + std::to_string(page) + " がインデックス ページではありません");
    uint8_t* p = *bytes + offset;
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

// A page that left the tree is blanked so nothing mistakes it for a page of this index; the file
// keeps it until the database is compacted.
void IndexTree::releasePage(uint32_t number) {
    auto bytes = pager_.beginChange(number);
    if (!bytes) raise(bytes.error().number, bytes.error().description);
    std::fill_n(*bytes, pager_.pageSize(), uint8_t(0));
}

uint32_t IndexTree::newPage() {
    auto page = allocate_();
    if (!page) raise(page.error().number, page.error().description);
    return *page;
}

IndexEntry IndexTree::lastEntryBelow(uint32_t number) {
    for (size_t depth = 0; depth < kMaxDepth; ++depth) {
        IndexPage page = readPage(number);
        if (page.isLeaf()) {
            if (page.entries.empty()) corrupt("中間ページの下に空のリーフ ページ " + std::to_string(number) + " があります");
            return page.entries.back();
        }
        if (page.tailPage != 0) number = page.tailPage;
        else if (!page.entries.empty()) number = page.entries.back().child;
        else corrupt("中間ページ " + std::to_string(number) + " に子ページがありません");
    }
    corrupt("ページ " + std::to_string(root_) + " からの階層が深すぎます");
}

std::vector<IndexTree::PathStep> IndexTree::descend(const IndexEntry& target, bool forInsert) {
    std::vector<PathStep> path;
    std::unordered_set<uint32_t> seen;
    uint32_t number = root_;
    IndexEntry subtreeLast;
    bool lastKnown = false;
    for (;;) {
        if (path.size() >= kMaxDepth || !seen.insert(number).second)
            corrupt("ページ " + std::to_string(root_) + " からの階層が深すぎるか循環しています");
        PathStep step;
        step.page = readPage(number);
        if (step.page.isLeaf()) {
            path.push_back(std::move(step));
            return path;
        }
        for (const IndexEntry& e : step.page.entries) {
            if (e.child == 0) corrupt("中間ページ " + std::to_string(number) + " に子ページのないエントリがあります");
            step.content.push_back(e);
        }
        if (step.page.tailPage != 0) {
            if (!lastKnown) subtreeLast = lastEntryBelow(step.page.tailPage);
            step.content.push_back(childEntry(subtreeLast, step.page.tailPage));
        }
        if (step.content.empty()) corrupt("中間ページ " + std::to_string(number) + " に子ページがありません");
        auto it = std::find_if(step.content.begin(), step.content.end(),
                               [&](const IndexEntry& c) { return index::compareEntries(c, target) >= 0; });
        if (it == step.content.end()) {
            if (!forInsert) return {};  // beyond the last entry: not in the index
            it = step.content.end() - 1;
        }
        step.slot = size_t(it - step.content.begin());
        subtreeLast = *it;
        lastKnown = true;
        number = it->child;
        path.push_back(std::move(step));
    }
}

void IndexTree::insertEntry(const IndexEntry& entry) {
    std::vector<PathStep> path = descend(entry, true);
    PathStep& leaf = path.back();
    auto& entries = leaf.page.entries;
    auto at = std::lower_bound(entries.begin(), entries.end(), entry,
                               [](const IndexEntry& a, const IndexEntry& b) { return index::compareEntries(a, b) < 0; });
    if (at != entries.end() && sameEntry(*at, entry))
        corrupt("行 " + describe(entry) + " のエントリがすでにあります");
    const size_t position = size_t(at - entries.begin());
    std::vector<IndexEntry> content = entries;
    IndexEntry stored = entry;
    stored.child = 0;
    content.insert(content.begin() + long(position), std::move(stored));
    rewriteUpwards(path, std::move(content), position);
}

void IndexTree::removeEntry(const IndexEntry& entry) {
    std::vector<PathStep> path = descend(entry, false);
    auto missing = [&] { corrupt("行 " + describe(entry) + " のエントリがインデックスにありません"); };
    if (path.empty()) missing();
    const auto& entries = path.back().page.entries;
    auto at = std::lower_bound(entries.begin(), entries.end(), entry,
                               [](const IndexEntry& a, const IndexEntry& b) { return index::compareEntries(a, b) < 0; });
    if (at == entries.end() || !sameEntry(*at, entry)) missing();
    const size_t position = size_t(at - entries.begin());
    std::vector<IndexEntry> content = entries;
    content.erase(content.begin() + long(position));
    rewriteUpwards(path, std::move(content), position);
    collapseRoot();
}

// Writes the changed level and carries the change up as far as a parent entry changes.
void IndexTree::rewriteUpwards(std::vector<PathStep>& path, std::vector<IndexEntry> content, size_t changedAt) {
    for (size_t level = path.size(); level-- > 0;) {
        PathStep& step = path[level];
        const bool isRoot = level == 0;
        std::vector<IndexEntry> pieces = writeLevel(step, isRoot, std::move(content), changedAt);
        if (isRoot) return;
        PathStep& parent = path[level - 1];
        const IndexEntry& before = parent.content[parent.slot];
        if (pieces.size() == 1 && pieces[0].child == before.child && sameEntry(pieces[0], before)) return;
        content = parent.content;
        content.erase(content.begin() + long(parent.slot));
        content.insert(content.begin() + long(parent.slot), pieces.begin(), pieces.end());
        changedAt = parent.slot;
    }
}

// Writes one page's new content, split over as many pages as it needs (the first keeps the page's
// number) or dropped when empty. Returns what now stands in the parent for the page: one child
// entry per page.
std::vector<IndexEntry> IndexTree::writeLevel(PathStep& step, bool isRoot, std::vector<IndexEntry> content,
                                             size_t changedAt) {
    const IndexPage& old = step.page;
    const bool leaf = old.isLeaf();
    const IndexPageLayout& layout = IndexPageLayout::of(version_);
    if (content.empty()) {
        if (isRoot) {
            IndexPage empty;
            empty.number = root_;
            writePage(empty);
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
    std::vector<IndexEntry> pieces;
    for (size_t g = 0; g < groups.size(); ++g) {
        IndexPage page;
        page.number = numbers[g];
        page.kind = old.kind;
        page.prevPage = g == 0 ? old.prevPage : numbers[g - 1];
        page.nextPage = g + 1 < groups.size() ? numbers[g + 1] : old.nextPage;
        page.entries.assign(content.begin() + long(groups[g].first), content.begin() + long(groups[g].second));
        if (!leaf) {
            page.tailPage = page.entries.back().child;
            page.entries.pop_back();
        }
        pieces.push_back(childEntry(content[groups[g].second - 1], page.number));
        writePage(page);
    }
    if (groups.size() > 1) setLink(old.nextPage, layout.prevPageOffset, numbers.back());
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
        for (size_t g = 0; g < groups.size(); ++g) {
            IndexPage page;
            page.number = numbers[g];
            page.kind = kind;
            page.prevPage = g == 0 ? 0 : numbers[g - 1];
            page.nextPage = g + 1 < groups.size() ? numbers[g + 1] : 0;
            page.entries.assign(content.begin() + long(groups[g].first), content.begin() + long(groups[g].second));
            if (kind == IndexPageKind::Intermediate) {
                page.tailPage = page.entries.back().child;
                page.entries.pop_back();
            }
            children.push_back(childEntry(content[groups[g].second - 1], page.number));
            writePage(page);
        }
        content = std::move(children);
        kind = IndexPageKind::Intermediate;
        groups = planIndexPages(content, false, version_, false);
        if (groups.size() == 1) break;
    }
    IndexPage root;
    root.number = root_;
    root.kind = IndexPageKind::Intermediate;
    root.entries = std::move(content);
    root.tailPage = root.entries.back().child;
    root.entries.pop_back();
    writePage(root);
}

// A root left with a single child takes over that child's content, so removals shrink the tree.
void IndexTree::collapseRoot() {
    for (size_t depth = 0; depth < kMaxDepth; ++depth) {
        IndexPage root = readPage(root_);
        if (root.isLeaf()) return;
        const size_t children = root.entries.size() + (root.tailPage != 0 ? 1 : 0);
        if (children != 1) return;
        const uint32_t only = root.tailPage != 0 ? root.tailPage : root.entries.front().child;
        IndexPage child = readPage(only);
        child.number = root_;
        child.prevPage = 0;
        child.nextPage = 0;
        writePage(child);
        releasePage(only);
    }
}

}  // namespace jet
