#include "jet/index/index_page_edit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "jet/index/index_page_writer.h"

namespace jet {

using index::IndexEntry;
using index::IndexPageLayout;
using index::IndexPageView;

namespace {

// Redraws the entry mask from entry `from` on (the bits before it stand) and records the free
// space the entries leave.
void writeEntryEnds(std::span<uint8_t> page, std::span<const uint16_t> ends, size_t from, JetVersion version) {
    const IndexPageLayout& layout = IndexPageLayout::of(version);
    uint8_t* mask = page.data() + layout.entryMaskOffset;
    const size_t firstBit = from == 0 ? 0 : size_t(ends[from - 1]) + 1;
    size_t byte = firstBit / 8;
    if (firstBit % 8 != 0) mask[byte++] &= uint8_t((1u << (firstBit % 8)) - 1);
    std::fill(mask + byte, mask + layout.entryMaskSize, uint8_t(0));
    for (size_t i = from; i < ends.size(); ++i) mask[ends[i] / 8] |= uint8_t(1u << (ends[i] % 8));
    writeFreeSpace(page, indexPageCapacity(version) - (ends.empty() ? 0 : ends.back()));
}

bool startsWithPrefix(const IndexEntry& entry, const IndexPageView& view) {
    const auto prefix = view.key(0).tail.first(std::min(view.prefixLength(), view.key(0).tail.size()));
    return prefix.size() == view.prefixLength() && entry.key.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), entry.key.begin());
}

}  // namespace

std::optional<std::vector<uint16_t>> insertLeafEntryInPlace(std::span<uint8_t> page, const IndexPageView& view, size_t at, const IndexEntry& entry,
                            JetVersion version) {
    if (!view.isLeaf() || view.size() < 2 || at == 0 || at > view.size()) return std::nullopt;
    if (entry.row.page > 0xFFFFFF || !startsWithPrefix(entry, view)) return std::nullopt;
    const size_t length = indexEntrySize(entry, true) - view.prefixLength();
    const size_t used = view.usedBytes();
    if (used + length > indexPageCapacity(version)) return std::nullopt;

    std::vector<uint16_t> ends;
    ends.reserve(view.size() + 1);
    ends.assign(view.ends().begin(), view.ends().end());
    uint8_t* data = page.data() + IndexPageLayout::of(version).firstEntryOffset();
    const size_t start = view.entryStart(at);
    std::memmove(data + start + length, data + start, used - start);
    writeStoredEntry(data + start, entry, view.prefixLength(), true);
    for (size_t i = at; i < ends.size(); ++i) ends[i] = uint16_t(ends[i] + length);
    ends.insert(ends.begin() + long(at), uint16_t(start + length));
    writeEntryEnds(page, ends, at, version);
    return ends;
}

bool canRemoveLeafEntryInPlace(const IndexPageView& view, size_t at, JetVersion version) {
    const size_t n = view.size();
    if (!view.isLeaf() || n < 3 || at == 0 || at >= n) return false;
    if (at + 1 < n) return true;
    // The last entry goes: the page's prefix must be exactly what the first and the new last share.
    const size_t prefix = view.prefixLength();
    if (prefix >= maxSharedPrefixLength(version)) return true;
    const auto first = view.key(0);
    const auto last = view.key(n - 2);
    if (first.size() <= prefix || last.size() <= prefix) return true;
    // Past the prefix, the first key's byte lies in its own stored bytes and the last's just
    // after the shared head.
    const uint8_t lastByte = last.head.size() > prefix ? last.head[prefix] : last.tail[prefix - last.head.size()];
    return first.tail[prefix] != lastByte;
}

std::vector<uint16_t> removeLeafEntryInPlace(std::span<uint8_t> page, const IndexPageView& view, size_t at, JetVersion version) {
    std::vector<uint16_t> ends(view.ends().begin(), view.ends().end());
    uint8_t* data = page.data() + IndexPageLayout::of(version).firstEntryOffset();
    const size_t start = view.entryStart(at);
    const size_t length = ends[at] - start;
    const size_t used = view.usedBytes();
    std::memmove(data + start, data + start + length, used - start - length);
    std::fill_n(data + used - length, length, uint8_t(0));
    ends.erase(ends.begin() + long(at));
    for (size_t i = at; i < ends.size(); ++i) ends[i] = uint16_t(ends[i] - length);
    writeEntryEnds(page, ends, at, version);
    return ends;
}

}  // namespace jet
