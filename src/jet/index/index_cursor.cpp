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

Result<bool> IndexCursor::read(uint32_t number) {
    ++pagesRead_;
    auto raw = source_.page(number);
    if (!raw.isOk()) return raw.error();
    // A page source's span lasts only until its next read: a leaf, which the cursor keeps using,
    // gets a copy, while a page on the way down is done with before the next read.
    if (raw->empty() || (*raw)[0] != uint8_t(IndexPageKind::Leaf)) {
        if (Status s = path_.reset(*raw, number, source_.version()); !s) return s.error();
        return false;
    }
    leafBytes_.assign(raw->begin(), raw->end());
    if (Status s = leaf_.reset(leafBytes_, number, source_.version()); !s) return s.error();
    return true;
}

bool IndexCursor::first() { return land(descend(Descent::Leftmost, {})); }

bool IndexCursor::last() { return land(descend(Descent::Rightmost, {})); }

bool IndexCursor::seek(std::span<const uint8_t> key) { return land(descend(Descent::ToKey, key)); }

bool IndexCursor::land(Status moved) {
    status_ = std::move(moved);
    if (!status_.isOk()) atEnd_ = true;
    return !atEnd_;
}

Status IndexCursor::descend(Descent how, std::span<const uint8_t> key) {
    atEnd_ = true;
    leavesSeen_.clear();
    uint32_t number = root_;
    for (int depth = 0;; ++depth) {
        if (depth >= kMaxDepth) return corrupt("ページ " + std::to_string(root_) + " からの階層が深すぎます (循環?)");
        auto isLeaf = read(number);
        if (!isLeaf.isOk()) return isLeaf.error();
        if (*isLeaf) break;
        const IndexPageView& page = path_;
        uint32_t child = 0;
        if (how == Descent::Leftmost) {
            child = page.empty() ? page.tailPage() : page.child(0);
        } else if (how == Descent::Rightmost) {
            child = page.tailPage() != 0 ? page.tailPage() : page.empty() ? 0 : page.child(page.size() - 1);
        } else {
            // Each intermediate entry carries the last key of its child: the first child whose
            // last key is >= the key holds the first entry >= the key.
            const size_t at = page.lowerBoundKey(key);
            if (at < page.size()) child = page.child(at);
            else if (page.tailPage() != 0) child = page.tailPage();
            else if (!page.empty()) child = page.child(page.size() - 1);  // the leaf chain goes on from there
        }
        if (child == 0) return Status::ok();  // an empty index
        number = child;
    }
    leavesSeen_.insert(leaf_.number());
    atEnd_ = false;
    if (how == Descent::Rightmost) return settleBackward();
    position_ = how == Descent::ToKey ? leaf_.lowerBoundKey(key) : 0;
    return settle();
}

Status IndexCursor::readChained(uint32_t number) {
    if (!leavesSeen_.insert(number).second)
        return corrupt("リーフ ページ " + std::to_string(number) + " への参照が循環しています");
    auto isLeaf = read(number);
    if (!isLeaf.isOk()) return isLeaf.error();
    if (!*isLeaf) return corrupt("ページ " + std::to_string(number) + " はリーフ ページではありません");
    return Status::ok();
}

Status IndexCursor::settleBackward() {
    while (leaf_.empty()) {
        const uint32_t previous = leaf_.prevPage();
        if (previous == 0) {
            atEnd_ = true;
            return Status::ok();
        }
        if (Status s = readChained(previous); !s) return s;
    }
    position_ = leaf_.size() - 1;
    leaf_.entryInto(position_, current_);
    return Status::ok();
}

Status IndexCursor::settle() {
    while (position_ >= leaf_.size()) {
        const uint32_t nextPage = leaf_.nextPage();
        if (nextPage == 0) {
            atEnd_ = true;
            return Status::ok();
        }
        if (Status s = readChained(nextPage); !s) return s;
        position_ = 0;
    }
    leaf_.entryInto(position_, current_);
    return Status::ok();
}

bool IndexCursor::prev() {
    if (atEnd_) return false;
    if (position_ > 0) {
        leaf_.entryInto(--position_, current_);
        return true;
    }
    const uint32_t previous = leaf_.prevPage();
    if (previous == 0) {
        atEnd_ = true;
        return false;
    }
    Status moved = readChained(previous);
    return land(moved.isOk() ? settleBackward() : moved);
}

bool IndexCursor::next() {
    if (atEnd_) return false;
    ++position_;
    return land(settle());
}

}  // namespace jet::index
