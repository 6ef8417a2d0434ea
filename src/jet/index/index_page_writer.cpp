#include "jet/index/index_page_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "jet/storage/byte_view.h"

namespace jet {

using index::IndexEntry;
using index::IndexPage;
using index::IndexPageKind;
using index::IndexPageLayout;

namespace {

// Access marks its intermediate Jet 4 pages with a 1 in the byte after the prefix length.
constexpr uint32_t kJet4IntermediateMarkOffset = 26;

// The longest prefix all keys share. Entries are in key order, so what the first and the last
// share, every key between them shares too. Only key bytes are shared, never row pointers, and a
// page of one entry has nothing to share.
size_t sharedPrefixLength(std::span<const IndexEntry> entries, JetVersion version) {
    if (entries.size() < 2) return 0;
    const auto& a = entries.front().key;
    const auto& b = entries.back().key;
    const size_t n = std::min(a.size(), b.size());
    size_t same = 0;
    while (same < n && a[same] == b[same]) ++same;
    return std::min(same, maxSharedPrefixLength(version));
}

}  // namespace

size_t indexEntrySize(const IndexEntry& entry, bool leaf) {
    return entry.key.size() + index::entry_pointers::size(leaf);
}

size_t encodedEntriesSize(std::span<const IndexEntry> entries, bool leaf, JetVersion version) {
    size_t total = 0;
    for (const auto& e : entries) total += indexEntrySize(e, leaf);
    if (!entries.empty()) total -= sharedPrefixLength(entries, version) * (entries.size() - 1);
    return total;
}

size_t maxSharedPrefixLength(JetVersion version) {
    return IndexPageLayout::of(version).prefixLengthSize == 1 ? 0xFF : 0xFFFF;
}

size_t writeStoredEntry(uint8_t* at, const IndexEntry& entry, size_t skip, bool leaf) {
    const size_t keyBytes = entry.key.size() - skip;
    std::memcpy(at, entry.key.data() + skip, keyBytes);
    index::entry_pointers::store(at + keyBytes, entry, leaf);
    return indexEntrySize(entry, leaf) - skip;
}

void writeFreeSpace(std::span<uint8_t> page, size_t freeBytes) {
    ByteWriter(page).put16(page_header::kFreeSpaceAt, uint16_t(freeBytes));
}

size_t indexPageCapacity(JetVersion version) {
    const IndexPageLayout& layout = IndexPageLayout::of(version);
    return layout.pageSize - layout.firstEntryOffset();
}

Status encodeIndexPage(const IndexPage& page, uint32_t tdefPage, JetVersion version, std::span<uint8_t> out) {
    const IndexPageLayout& layout = IndexPageLayout::of(version);
    const bool leaf = page.isLeaf();
    if (out.size() != layout.pageSize) return Error(err::Generic, "インデックス ページの大きさが違います");
    const size_t used = encodedEntriesSize(page.entries, leaf, version);
    if (used > indexPageCapacity(version))
        return Error(err::Generic, "インデックス ページ " + std::to_string(page.number) + " にエントリが収まりません");
    for (const auto& e : page.entries)
        if (e.row.page > 0xFFFFFF)
            return Error(err::NotSupported, "行の位置 (ページ " + std::to_string(e.row.page) +
                                                ") はインデックスに記録できる範囲を超えています");

    std::fill(out.begin(), out.end(), uint8_t(0));
    uint8_t* p = out.data();
    const ByteWriter header(out);
    header.put8(page_header::kTypeAt, uint8_t(page.kind));
    header.put8(page_header::kMarkerAt, page_header::kMarker);
    writeFreeSpace(out, indexPageCapacity(version) - used);
    header.put32(4, tdefPage);
    header.put32(layout.prevPageOffset, page.prevPage);
    header.put32(layout.nextPageOffset, page.nextPage);
    header.put32(layout.tailPageOffset, page.tailPage);
    const size_t prefix = sharedPrefixLength(page.entries, version);
    if (layout.prefixLengthSize == 1) header.put8(layout.prefixLengthOffset, uint8_t(prefix));
    else header.put16(layout.prefixLengthOffset, uint16_t(prefix));
    if (version == JetVersion::Jet4 && !leaf) header.put8(kJet4IntermediateMarkOffset, 0x01);

    uint8_t* mask = p + layout.entryMaskOffset;
    uint8_t* at = p + layout.firstEntryOffset();
    size_t end = 0;
    for (size_t i = 0; i < page.entries.size(); ++i) {
        const size_t length = writeStoredEntry(at, page.entries[i], i == 0 ? 0 : prefix, leaf);
        at += length;
        end += length;
        mask[end / 8] |= uint8_t(1u << (end % 8));
    }
    return Status::ok();
}

}  // namespace jet
