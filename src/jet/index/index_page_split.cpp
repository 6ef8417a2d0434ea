#include "jet/index/index_page_split.h"

#include <algorithm>
#include <iterator>

#include "jet/common/error.h"
#include "jet/index/index_page_writer.h"

namespace jet {

using index::IndexEntry;

bool indexContentFits(std::span<const IndexEntry> content, bool leaf, JetVersion version) {
    // An intermediate page stores no entry for its tail child.
    if (!leaf && !content.empty()) content = content.first(content.size() - 1);
    return entriesFitOnePage(content, leaf, version);
}

namespace {

using Groups = std::vector<std::pair<size_t, size_t>>;

// The bytes a run of entries takes grows by each entry's size less the prefix all of them share,
// which only the run's first and last keys decide; so each candidate end costs one comparison
// instead of re-measuring the whole run.
Groups packFromTheLeft(std::span<const IndexEntry> content, bool leaf, JetVersion version) {
    Groups groups;
    const size_t capacity = indexPageCapacity(version);
    const size_t maxPrefix = maxSharedPrefixLength(version);
    auto shared = [&](const IndexEntry& a, const IndexEntry& b) {
        const size_t n = std::min({a.key.size(), b.key.size(), maxPrefix});
        size_t same = 0;
        while (same < n && a.key[same] == b.key[same]) ++same;
        return same;
    };
    size_t begin = 0;
    while (begin < content.size()) {
        size_t end = begin + 1;
        size_t sum = indexEntrySize(content[begin], leaf);
        // An intermediate page stores no entry for its tail child, so the candidate last entry
        // of a run costs nothing there.
        while (end < content.size()) {
            const size_t stored = leaf ? end + 1 : end;  // entries stored if the run ends after `end`
            const size_t total = leaf ? sum + indexEntrySize(content[end], leaf) : sum;
            const size_t count = stored - begin;
            const size_t prefix = count < 2 ? 0 : shared(content[begin], content[stored - 1]);
            if (total - prefix * (count - 1) > capacity) break;
            if (!leaf) sum += indexEntrySize(content[end], leaf);
            else sum = total;
            ++end;
        }
        groups.emplace_back(begin, end);
        begin = end;
    }
    return groups;
}

// `count` groups of about the same number of bytes, or nothing when one of them does not fit.
Groups evenGroups(std::span<const IndexEntry> content, bool leaf, JetVersion version, size_t count) {
    size_t total = 0;
    for (const auto& e : content) total += indexEntrySize(e, leaf);
    Groups groups;
    size_t begin = 0, sum = 0;
    for (size_t i = 0; i < content.size(); ++i) {
        sum += indexEntrySize(content[i], leaf);
        const size_t groupsLeft = count - groups.size();
        const bool lastItem = i + 1 == content.size();
        const bool reachedShare = sum * count >= total * (groups.size() + 1);
        if (lastItem || (groupsLeft > 1 && reachedShare && content.size() - (i + 1) >= groupsLeft - 1)) {
            if (!indexContentFits(content.subspan(begin, i + 1 - begin), leaf, version)) return {};
            groups.emplace_back(begin, i + 1);
            begin = i + 1;
        }
    }
    return groups;
}

}  // namespace

Groups planIndexPages(std::span<const IndexEntry> content, bool leaf, JetVersion version, bool packLeft) {
    if (content.empty() || indexContentFits(content, leaf, version)) return {{0, content.size()}};
    if (packLeft) return packFromTheLeft(content, leaf, version);
    for (size_t count = 2; count <= content.size(); ++count)
        if (Groups g = evenGroups(content, leaf, version, count); !g.empty()) return g;
    return packFromTheLeft(content, leaf, version);
}

void makeLastChildTheTail(index::IndexPage& page) {
    page.tailPage = page.entries.back().child;
    page.entries.pop_back();
}

std::vector<index::IndexPage> levelPages(index::IndexPageKind kind, std::vector<IndexEntry> content, const Groups& groups,
                                         const std::vector<uint32_t>& numbers, std::vector<IndexEntry>& above,
                                         uint32_t before, uint32_t after) {
    std::vector<index::IndexPage> pages;
    above.clear();
    for (size_t g = 0; g < groups.size(); ++g) {
        index::IndexPage page;
        page.number = numbers[g];
        page.kind = kind;
        page.prevPage = g == 0 ? before : numbers[g - 1];
        page.nextPage = g + 1 < groups.size() ? numbers[g + 1] : after;
        above.push_back(index::childEntry(content[groups[g].second - 1], page.number));
        page.entries.assign(std::make_move_iterator(content.begin() + long(groups[g].first)),
                            std::make_move_iterator(content.begin() + long(groups[g].second)));
        if (kind == index::IndexPageKind::Intermediate) makeLastChildTheTail(page);
        pages.push_back(std::move(page));
    }
    return pages;
}

}  // namespace jet
