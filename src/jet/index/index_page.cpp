#include "jet/index/index_page.h"

#include <algorithm>
#include <string>

namespace jet::index {

namespace {

constexpr IndexPageLayout kJet3Layout{2048, 8, 12, 16, 20, 1, 22, 226};
constexpr IndexPageLayout kJet4Layout{4096, 12, 16, 20, 24, 2, 27, 453};

uint32_t le32(std::span<const uint8_t> p, size_t at) {
    return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
}
uint32_t le16(std::span<const uint8_t> p, size_t at) { return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8; }
// Row pointers and child links inside entries are stored most significant byte first so that
// entries compare correctly as plain byte strings.
uint32_t be24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | be24(p + 1); }

Error corrupt(uint32_t page, const std::string& what) {
    return Error(err::Corrupt, "インデックス ページ " + std::to_string(page) + " が壊れています: " + what);
}

}  // namespace

const IndexPageLayout& IndexPageLayout::of(JetVersion v) {
    return v == JetVersion::Jet3 ? kJet3Layout : kJet4Layout;
}

int compareKeys(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareEntries(const IndexEntry& a, const IndexEntry& b) {
    if (int c = compareKeys(a.key, b.key)) return c;
    if (a.row == b.row) return 0;
    return a.row < b.row ? -1 : 1;
}

bool isIndexPage(std::span<const uint8_t> page) {
    return !page.empty() && (page[0] == uint8_t(IndexPageKind::Intermediate) || page[0] == uint8_t(IndexPageKind::Leaf));
}

Result<IndexPage> parseIndexPage(std::span<const uint8_t> page, uint32_t number, JetVersion version) {
    const IndexPageLayout& layout = IndexPageLayout::of(version);
    if (page.size() < layout.firstEntryOffset()) return corrupt(number, "ページが短すぎます");
    if (!isIndexPage(page)) return corrupt(number, "インデックス ページではありません (種別 " + std::to_string(page[0]) + ")");

    IndexPage out;
    out.number = number;
    out.kind = IndexPageKind(page[0]);
    out.prevPage = le32(page, layout.prevPageOffset);
    out.nextPage = le32(page, layout.nextPageOffset);
    out.tailPage = le32(page, layout.tailPageOffset);
    const size_t prefixLength =
        layout.prefixLengthSize == 1 ? page[layout.prefixLengthOffset] : le16(page, layout.prefixLengthOffset);
    const size_t pointerSize = out.isLeaf() ? 4 : 8;

    const size_t dataStart = layout.firstEntryOffset();
    const size_t dataSize = page.size() - dataStart;
    Bytes prefix;
    size_t entryStart = 0;
    // Each set bit marks where an entry ends (and the next begins), counted from the first entry.
    for (size_t bit = 0; bit < size_t(layout.entryMaskSize) * 8; ++bit) {
        if (!(page[layout.entryMaskOffset + bit / 8] & (1u << (bit % 8)))) continue;
        if (bit > dataSize) return corrupt(number, "エントリがページの外にあります");
        if (bit == entryStart) return corrupt(number, "長さ 0 のエントリがあります");
        std::span<const uint8_t> stored = page.subspan(dataStart + entryStart, bit - entryStart);
        Bytes whole;
        if (out.entries.empty()) {
            if (prefixLength > stored.size()) return corrupt(number, "共有プレフィックスが最初のエントリより長いです");
            prefix.assign(stored.begin(), stored.begin() + prefixLength);
        } else {
            whole = prefix;
        }
        whole.insert(whole.end(), stored.begin(), stored.end());
        if (whole.size() < pointerSize) return corrupt(number, "エントリが短すぎます");

        IndexEntry entry;
        const uint8_t* tail = whole.data() + whole.size() - pointerSize;
        entry.row.page = be24(tail);
        entry.row.row = tail[3];
        if (!out.isLeaf()) entry.child = be32(tail + 4);
        whole.resize(whole.size() - pointerSize);
        entry.key = std::move(whole);
        out.entries.push_back(std::move(entry));
        entryStart = bit;
    }
    return out;
}

Result<IndexPage> readIndexPage(PageSource& source, uint32_t number) {
    auto raw = source.page(number);
    if (!raw) return raw.error();
    return parseIndexPage(*raw, number, source.version());
}

}  // namespace jet::index
