#include "jet/index/index_builder.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "jet/common/cancellation.h"
#include "jet/index/index_errors.h"
#include "jet/index/index_keys.h"
#include "jet/index/index_page_allocation.h"
#include "jet/index/index_page_split.h"
#include "jet/index/index_page_writer.h"
#include "jet/rows/table_cursor.h"

namespace jet {

using index::childEntry;
using index::IndexEntry;
using index::IndexPage;
using index::IndexPageKind;

namespace {

// An entry's place in the sort: its first 16 key bytes as two numbers, so that most comparisons
// end without following the key to wherever it lives on the heap (a text column's key often starts
// with the same few characters).
struct SortSlot {
    uint64_t high;
    uint64_t low;
    uint32_t at;
};

uint64_t keyBytesAsNumber(const Bytes& key, size_t from) {
    uint64_t number = 0;
    for (size_t i = 0; i < sizeof number && from + i < key.size(); ++i) number |= uint64_t(key[from + i]) << (56 - 8 * i);
    return number;
}

// The positions of `entries` in key order (then row order). Where the first bytes are equal (a
// shorter key reads as if padded with zeros), the whole entries are compared, so the order is
// exactly compareEntries'.
std::vector<uint32_t> entryOrder(const std::vector<IndexEntry>& entries) {
    std::vector<SortSlot> slots(entries.size());
    for (uint32_t i = 0; i < slots.size(); ++i) {
        const Bytes& key = entries[i].key;
        slots[i] = SortSlot{keyBytesAsNumber(key, 0), keyBytesAsNumber(key, 8), i};
    }
    std::sort(slots.begin(), slots.end(), [&](const SortSlot& a, const SortSlot& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        return index::compareEntries(entries[a.at], entries[b.at]) < 0;
    });
    std::vector<uint32_t> order(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) order[i] = slots[i].at;
    return order;
}

// The entries of every row, in key order; refuses the rows that break the index's rules.
std::vector<IndexEntry> sortedEntries(const FileContext& file, const TableDef& table, const index::IndexKeyLayout& layout,
                                      const index::IndexRules& rules, const std::string& name) {
    std::vector<bool> wanted(table.columns.size(), false);
    for (int p : layout.positions) wanted[size_t(p)] = true;
    TableCursor cursor(file, table);
    cursor.setWantedColumns(std::move(wanted));
    std::vector<IndexEntry> entries;
    entries.reserve(table.rowCount);
    // Keys that hold a Null never collide (Jet treats Null as unlike every value), so only the
    // others take part in the duplicate check.
    std::vector<bool> checkedForDuplicates;
    while (cursor.next()) {
        checkCancelled();
        auto row = index::rowIndexEntry(layout, rules.ignoresNulls, name, cursor.values(), cursor.location());
        raiseIfFailed(row.status());
        if (!row->present) continue;
        if (row->anyNull && rules.refusesNull) raise(nullKeyError());
        entries.push_back(std::move(row->entry));
        checkedForDuplicates.push_back(!row->anyNull);
    }
    raiseIfFailed(cursor.status());

    const std::vector<uint32_t> order = entryOrder(entries);
    std::vector<IndexEntry> sorted;
    sorted.reserve(entries.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const uint32_t at = order[i];
        if (rules.unique && i > 0 && checkedForDuplicates[at] && checkedForDuplicates[order[i - 1]] &&
            sorted.back().key == entries[at].key)
            raise(duplicateKeyError());
        sorted.push_back(std::move(entries[at]));
    }
    return sorted;
}

class TreeWriter {
public:
    TreeWriter(const FileContext& file, PageAllocator& pages, uint32_t tdefPage, uint32_t indexMap)
        : file_(file), pages_(pages), tdefPage_(tdefPage), indexMap_(indexMap) {}

    // Access takes the root's page first and the pages below it after.
    uint32_t write(std::vector<IndexEntry> content) {
        const uint32_t root = newPage();
        IndexPageKind kind = IndexPageKind::Leaf;
        const JetVersion version = file_.format.version;
        while (!indexContentFits(content, kind == IndexPageKind::Leaf, version))
            content = writeLevel(kind, std::move(content)), kind = IndexPageKind::Intermediate;
        IndexPage page;
        page.number = root;
        page.kind = kind;
        page.entries = std::move(content);
        if (kind == IndexPageKind::Intermediate) makeLastChildTheTail(page);
        writePage(page);
        return root;
    }

private:
    // Writes one level over as many full pages as it needs and returns the level above: one entry
    // per page, naming the page and its last entry.
    std::vector<IndexEntry> writeLevel(IndexPageKind kind, std::vector<IndexEntry> content) {
        const bool leaf = kind == IndexPageKind::Leaf;
        const auto groups = planIndexPages(content, leaf, file_.format.version, true);
        std::vector<uint32_t> numbers;
        for (size_t g = 0; g < groups.size(); ++g) numbers.push_back(newPage());
        std::vector<IndexEntry> above;
        for (const IndexPage& page : levelPages(kind, std::move(content), groups, numbers, above)) writePage(page);
        return above;
    }

    uint32_t newPage() {
        auto page = allocateIndexPage(pages_, indexMap_);
        raiseIfFailed(page.status());
        return *page;
    }

    void writePage(const IndexPage& page) {
        auto bytes = file_.pager.beginChange(page.number);
        raiseIfFailed(bytes.status());
        const uint32_t size = file_.pager.pageSize();
        raiseIfFailed(encodeIndexPage(page, tdefPage_, file_.format.version, std::span<uint8_t>(*bytes, size)));
    }

    const FileContext& file_;
    PageAllocator& pages_;
    uint32_t tdefPage_;
    uint32_t indexMap_;
};

}  // namespace

Result<BuiltIndex> buildIndex(const FileContext& file, PageAllocator& pages, const TableDef& table,
                              const RealIndex& index, const std::string& name) {
    return guarded([&] {
        auto layout = index::keyLayoutFor(table, index, file.format.version);
        raiseIfFailed(layout.status());
        if (!layout->encodable())
            raise(indexNotMaintainableError(table.name, name, index::unencodableReason(table, *layout)));
        const index::IndexRules rules = index::indexRulesOf(table, index);
        std::vector<IndexEntry> entries = sortedEntries(file, table, *layout, rules, name);
        BuiltIndex built;
        built.entryCount = entries.size();
        for (size_t i = 0; i < entries.size(); ++i)
            if (i == 0 || entries[i].key != entries[i - 1].key) ++built.distinctKeys;
        built.rootPage = TreeWriter(file, pages, table.tdefPage, index.usedPagesPointer).write(std::move(entries));
        return built;
    });
}

}  // namespace jet
