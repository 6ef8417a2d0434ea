#pragma once
// Reads an index page's entries straight from its bytes. Decoding a page whole costs a key copy
// per entry, hundreds per page, while a lookup needs a binary search over a few of them: the view
// only finds where entries end (the page's entry mask) and compares keys where they lie, the
// page-wide shared prefix first and the entry's own stored bytes after it.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "jet/common/error.h"
#include "jet/index/index_page.h"

namespace jet::index {

class IndexPageView {
public:
    // An entry's key as it lies on the page: the shared prefix it starts with, then its own bytes.
    struct KeyParts {
        std::span<const uint8_t> head;
        std::span<const uint8_t> tail;
        size_t size() const { return head.size() + tail.size(); }
    };

    // Points the view at `page` (which must outlive it); a damaged page is reported as a corrupt
    // file, as parseIndexPage does. The view keeps its buffers between pages.
    Status reset(std::span<const uint8_t> page, uint32_t number, JetVersion version);

    uint32_t number() const { return number_; }
    IndexPageKind kind() const { return kind_; }
    bool isLeaf() const { return kind_ == IndexPageKind::Leaf; }
    uint32_t prevPage() const { return prevPage_; }
    uint32_t nextPage() const { return nextPage_; }
    uint32_t tailPage() const { return tailPage_; }
    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    size_t prefixLength() const { return prefixLength_; }

    KeyParts key(size_t i) const;
    RowPointer row(size_t i) const;
    uint32_t child(size_t i) const;
    // Fills `out` with entry i, reusing its key buffer.
    void entryInto(size_t i, IndexEntry& out) const;
    IndexEntry entry(size_t i) const;

    int compareKey(size_t i, std::span<const uint8_t> key) const;
    // By key, then row (the order entries keep on every page).
    int compareEntry(size_t i, const IndexEntry& e) const;
    // The first entry not below `e`, or size().
    size_t lowerBound(const IndexEntry& e) const;
    // The first entry whose key is not below `key`, or size().
    size_t lowerBoundKey(std::span<const uint8_t> key) const;

    // Entry i's stored bytes are [entryStart(i), ends()[i]), counted from the first entry's byte.
    std::span<const uint16_t> ends() const { return ends_; }
    size_t entryStart(size_t i) const { return i == 0 ? 0 : ends_[i - 1]; }
    size_t usedBytes() const { return ends_.empty() ? 0 : ends_.back(); }
    // Bytes of row pointer (and child link) ending every entry.
    size_t pointerSize() const { return entry_pointers::size(isLeaf()); }

private:
    friend class IndexPageViewCache;
    // Takes the header fields from `page` and entry ends known to belong to it.
    void adopt(std::span<const uint8_t> page, uint32_t number, JetVersion version, std::span<const uint16_t> ends);
    // Entry i's pointer bytes, wherever they lie (a prefix may reach into them).
    void pointerBytes(size_t i, uint8_t* out) const;
    size_t storedLength(size_t i) const { return ends_[i] - entryStart(i); }
    size_t logicalLength(size_t i) const { return storedLength(i) + (i == 0 ? 0 : prefixLength_); }

    std::span<const uint8_t> data_;  // from the first entry's byte to the page end
    uint32_t number_ = 0;
    IndexPageKind kind_ = IndexPageKind::Leaf;
    uint32_t prevPage_ = 0, nextPage_ = 0, tailPage_ = 0;
    size_t prefixLength_ = 0;
    std::vector<uint16_t> ends_;
};

// Remembers where the entries of pages seen before end. The ends follow from the page's header
// and entry mask alone, so a page whose first bytes are unchanged gets them back for the price of
// a comparison instead of a walk over the mask: the pages above the leaves seldom change.
class IndexPageViewCache {
public:
    static constexpr size_t kMaxPages = 4096;

    Status reset(IndexPageView& view, std::span<const uint8_t> page, uint32_t number, JetVersion version);
    // Takes note of a page just changed whose entry ends the changer knows.
    void remember(std::span<const uint8_t> page, uint32_t number, JetVersion version, std::vector<uint16_t> ends);

private:
    struct Known {
        std::vector<uint8_t> head;  // the page up to its first entry
        std::vector<uint16_t> ends;
    };
    std::unordered_map<uint32_t, Known> known_;
};

}  // namespace jet::index
