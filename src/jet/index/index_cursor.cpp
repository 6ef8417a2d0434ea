#include "jet/index/index_cursor.h"

#include <algorithm>
#include <string>

namespace jet::index {

namespace {

// Far deeper than any real index (a 4 KB page holds hundreds of entries per level).
constexpr int kMaxDepth = 32;

Error corrupt(const std::string& what) {
    return Error(err::Corrupt, "インデックスが壊れています: " + what);
}

}  // namespace

Result<IndexPage> IndexCursor::read(uint32_t number) {
    ++pagesRead_;
    return readIndexPage(source_, number);
}

Status IndexCursor::first() { return descend(Descent::Leftmost, {}); }

Status IndexCursor::seek(std::span<const uint8_t> key) { return descend(Descent::ToKey, key); }

Status IndexCursor::descend(Descent how, std::span<const uint8_t> key) {
    atEnd_ = true;
    leavesSeen_.clear();
    uint32_t number = root_;
    for (int depth = 0;; ++depth) {
        if (depth >= kMaxDepth) return corrupt("ページ " + std::to_string(root_) + " からの階層が深すぎます (循環?)");
        auto page = read(number);
        if (!page) return page.error();
        if (page->isLeaf()) {
            leaf_ = std::move(*page);
            break;
        }
        const auto& entries = page->entries;
        uint32_t child = 0;
        if (how == Descent::Leftmost) {
            child = entries.empty() ? page->tailPage : entries.front().child;
        } else {
            // Each intermediate entry carries the last key of its child: the first child whose
            // last key is >= the key holds the first entry >= the key.
            auto it = std::find_if(entries.begin(), entries.end(),
                                   [&](const IndexEntry& e) { return compareKeys(e.key, key) >= 0; });
            if (it != entries.end()) child = it->child;
            else if (page->tailPage != 0) child = page->tailPage;
            else if (!entries.empty()) child = entries.back().child;  // the leaf chain goes on from there
        }
        if (child == 0) return Status::ok();  // an empty index
        number = child;
    }
    leavesSeen_.insert(leaf_.number);
    position_ = 0;
    if (how == Descent::ToKey) {
        auto it = std::lower_bound(leaf_.entries.begin(), leaf_.entries.end(), key,
                                   [](const IndexEntry& e, std::span<const uint8_t> k) { return compareKeys(e.key, k) < 0; });
        position_ = size_t(it - leaf_.entries.begin());
    }
    atEnd_ = false;
    return settle();
}

Status IndexCursor::settle() {
    while (position_ >= leaf_.entries.size()) {
        const uint32_t nextPage = leaf_.nextPage;
        if (nextPage == 0) {
            atEnd_ = true;
            return Status::ok();
        }
        if (!leavesSeen_.insert(nextPage).second)
            return corrupt("リーフ ページ " + std::to_string(nextPage) + " への参照が循環しています");
        auto page = read(nextPage);
        if (!page) return page.error();
        if (!page->isLeaf()) return corrupt("ページ " + std::to_string(nextPage) + " はリーフ ページではありません");
        leaf_ = std::move(*page);
        position_ = 0;
    }
    return Status::ok();
}

Status IndexCursor::next() {
    if (atEnd_) return Status::ok();
    ++position_;
    return settle();
}

}  // namespace jet::index
