#include "jet/index/index_page.h"

#include <algorithm>
#include <cstring>

#include "jet/index/index_page_view.h"

namespace jet::index {

namespace {

constexpr IndexPageLayout kJet3Layout{2048, 8, 12, 16, 20, 1, 22, 226};
constexpr IndexPageLayout kJet4Layout{4096, 12, 16, 20, 24, 2, 27, 453};

}  // namespace

const IndexPageLayout& IndexPageLayout::of(JetVersion v) {
    return v == JetVersion::Jet3 ? kJet3Layout : kJet4Layout;
}

int compareKeys(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    const size_t n = std::min(a.size(), b.size());
    if (n > 0)
        if (int c = std::memcmp(a.data(), b.data(), n)) return c < 0 ? -1 : 1;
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
    IndexPageView view;
    if (Status s = view.reset(page, number, version); !s) return s.error();
    IndexPage out;
    out.number = number;
    out.kind = view.kind();
    out.prevPage = view.prevPage();
    out.nextPage = view.nextPage();
    out.tailPage = view.tailPage();
    out.entries.resize(view.size());
    for (size_t i = 0; i < view.size(); ++i) {
        out.entries[i].key.reserve(view.key(i).size());
        view.entryInto(i, out.entries[i]);
    }
    return out;
}

Result<IndexPage> readIndexPage(PageSource& source, uint32_t number) {
    auto raw = source.page(number);
    if (!raw.isOk()) return raw.error();
    return parseIndexPage(*raw, number, source.version());
}

}  // namespace jet::index
