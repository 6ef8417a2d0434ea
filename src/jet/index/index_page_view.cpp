#include "jet/index/index_page_view.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "jet/storage/byte_view.h"

namespace jet::index {

namespace {

Error corrupt(uint32_t page, const std::string& what) {
    return Error(err::Corrupt, "インデックス ページ " + std::to_string(page) + " が壊れています: " + what);
}

// Eight bytes of the entry mask from `at` as one little-endian word (zeros past its end).
uint64_t maskWord(std::span<const uint8_t> mask, size_t at) {
    uint64_t word = 0;
    std::memcpy(&word, mask.data() + at, std::min<size_t>(8, mask.size() - at));
    return word;
}

// The first of `count` entries for which `below` is false, `below` being true up to some entry
// and false from there on.
template <typename Below>
size_t firstNotBelow(size_t count, Below below) {
    size_t low = 0, high = count;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (below(mid)) low = mid + 1;
        else high = mid;
    }
    return low;
}

// Like compareKeys, for a key lying in two pieces. Index keys are short, so a plain loop beats
// calling memcmp for each piece.
int compareParts(const IndexPageView::KeyParts& k, std::span<const uint8_t> other) {
    size_t at = 0;
    for (std::span<const uint8_t> piece : {k.head, k.tail}) {
        for (uint8_t b : piece) {
            if (at == other.size()) return 1;
            if (b != other[at]) return b < other[at] ? -1 : 1;
            ++at;
        }
    }
    return at == other.size() ? 0 : -1;
}

}  // namespace

void IndexPageView::adopt(std::span<const uint8_t> page, uint32_t number, JetVersion version,
                          std::span<const uint16_t> ends) {
    const IndexPageLayout& layout = IndexPageLayout::of(version);
    const ByteView header(page);
    number_ = number;
    kind_ = IndexPageKind(header.u8(0));
    prevPage_ = header.u32(layout.prevPageOffset);
    nextPage_ = header.u32(layout.nextPageOffset);
    tailPage_ = header.u32(layout.tailPageOffset);
    prefixLength_ = layout.prefixLengthSize == 1 ? header.u8(layout.prefixLengthOffset) : header.u16(layout.prefixLengthOffset);
    data_ = page.subspan(layout.firstEntryOffset());
    ends_.assign(ends.begin(), ends.end());
}

Status IndexPageView::reset(std::span<const uint8_t> page, uint32_t number, JetVersion version) {
    const IndexPageLayout& layout = IndexPageLayout::of(version);
    ends_.clear();
    number_ = number;
    if (page.size() < layout.firstEntryOffset()) return corrupt(number, "ページが短すぎます");
    if (!isIndexPage(page)) return corrupt(number, "インデックス ページではありません (種別 " + std::to_string(page[0]) + ")");
    adopt(page, number, version, {});

    // Each set bit marks where an entry ends (and the next begins), counted from the first entry.
    // The mask is read a word at a time, and the checks ride along: a page holds hundreds of
    // entries and a lookup reads a few pages.
    const std::span<const uint8_t> mask = page.subspan(layout.entryMaskOffset, layout.entryMaskSize);
    ends_.reserve(data_.size() / (pointerSize() + 1) + 1);
    // After the first entry, the shared prefix stands in for part of each entry's bytes.
    const size_t minStored = pointerSize() > prefixLength_ ? pointerSize() - prefixLength_ : 1;
    size_t start = 0;
    bool tooShort = false;
    for (size_t at = 0; at < mask.size(); at += 8) {
        for (uint64_t bits = maskWord(mask, at); bits != 0; bits &= bits - 1) {
            const size_t end = at * 8 + size_t(std::countr_zero(bits));
            tooShort = tooShort || end - start < (ends_.empty() ? pointerSize() : minStored);
            ends_.push_back(uint16_t(end));
            start = end;
        }
    }
    if (ends_.empty()) return Status::ok();
    if (ends_.back() > data_.size()) return corrupt(number, "エントリがページの外にあります");
    if (ends_.front() == 0) return corrupt(number, "長さ 0 のエントリがあります");
    if (prefixLength_ > ends_[0]) return corrupt(number, "共有プレフィックスが最初のエントリより長いです");
    if (tooShort) return corrupt(number, "エントリが短すぎます");
    return Status::ok();
}

IndexPageView::KeyParts IndexPageView::key(size_t i) const {
    const size_t keyLength = logicalLength(i) - pointerSize();
    const size_t head = i == 0 ? 0 : std::min(prefixLength_, keyLength);
    return KeyParts{data_.first(head), data_.subspan(entryStart(i), keyLength - head)};
}

void IndexPageView::pointerBytes(size_t i, uint8_t* out) const {
    const size_t n = pointerSize();
    if (storedLength(i) >= n) {
        std::memcpy(out, data_.data() + ends_[i] - n, n);
        return;
    }
    // The shared prefix covers part of the pointer: its bytes come from the prefix, the rest from
    // the entry itself.
    const size_t fromPrefix = n - storedLength(i);
    std::memcpy(out, data_.data() + prefixLength_ - fromPrefix, fromPrefix);
    std::memcpy(out + fromPrefix, data_.data() + entryStart(i), storedLength(i));
}

RowPointer IndexPageView::row(size_t i) const {
    uint8_t p[8];
    pointerBytes(i, p);
    return entry_pointers::row(p);
}

uint32_t IndexPageView::child(size_t i) const {
    if (isLeaf()) return 0;
    uint8_t p[8];
    pointerBytes(i, p);
    return entry_pointers::child(p);
}

void IndexPageView::entryInto(size_t i, IndexEntry& out) const {
    const KeyParts k = key(i);
    out.key.assign(k.head.begin(), k.head.end());
    out.key.insert(out.key.end(), k.tail.begin(), k.tail.end());
    out.row = row(i);
    out.child = child(i);
}

IndexEntry IndexPageView::entry(size_t i) const {
    IndexEntry e;
    e.key.reserve(key(i).size());
    entryInto(i, e);
    return e;
}

int IndexPageView::compareKey(size_t i, std::span<const uint8_t> key) const { return compareParts(this->key(i), key); }

int IndexPageView::compareEntry(size_t i, const IndexEntry& e) const {
    if (int c = compareKey(i, e.key)) return c;
    const RowPointer r = row(i);
    if (r == e.row) return 0;
    return r < e.row ? -1 : 1;
}

size_t IndexPageView::lowerBound(const IndexEntry& e) const {
    // Keys that only grow (counters, dates of new rows) land after the last entry.
    if (!empty() && compareEntry(size() - 1, e) < 0) return size();
    return firstNotBelow(size(), [&](size_t i) { return compareEntry(i, e) < 0; });
}

size_t IndexPageView::lowerBoundKey(std::span<const uint8_t> key) const {
    return firstNotBelow(size(), [&](size_t i) { return compareKey(i, key) < 0; });
}

Status IndexPageViewCache::reset(IndexPageView& view, std::span<const uint8_t> page, uint32_t number,
                                 JetVersion version) {
    const size_t headSize = IndexPageLayout::of(version).firstEntryOffset();
    auto found = known_.find(number);
    if (found != known_.end() && page.size() >= headSize &&
        std::memcmp(found->second.head.data(), page.data(), headSize) == 0) {
        view.adopt(page, number, version, found->second.ends);
        return Status::ok();
    }
    if (Status s = view.reset(page, number, version); !s) {
        known_.erase(number);
        return s;
    }
    remember(page, number, version, std::vector<uint16_t>(view.ends().begin(), view.ends().end()));
    return Status::ok();
}

void IndexPageViewCache::remember(std::span<const uint8_t> page, uint32_t number, JetVersion version,
                                  std::vector<uint16_t> ends) {
    const size_t headSize = IndexPageLayout::of(version).firstEntryOffset();
    if (known_.size() >= kMaxPages) known_.clear();
    Known& known = known_[number];
    known.head.assign(page.begin(), page.begin() + long(headSize));
    known.ends = std::move(ends);
}

}  // namespace jet::index
