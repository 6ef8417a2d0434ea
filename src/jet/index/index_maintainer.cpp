#include "jet/index/index_maintainer.h"

#include "jet/index/index_errors.h"
#include "jet/index/index_keys.h"
#include "jet/index/index_page_allocation.h"
#include "jet/pages/page_allocator.h"

namespace jet {

Result<std::unique_ptr<IndexMaintainer>> IndexMaintainer::forTable(const FileContext& file, PageAllocator& pages,
                                                                         const TableDef& table) {
    std::unique_ptr<IndexMaintainer> out(new IndexMaintainer());
    const JetVersion version = file.format.version;
    Pager& pager = file.pager;
    for (const RealIndex& real : table.realIndexes) {
        const std::string name = index::indexNamesOf(table, real);
        auto layout = index::keyLayoutFor(table, real, version);
        if (!layout.isOk()) return indexNotMaintainableError(table.name, name, layout.error().description);
        if (!layout->encodable())
            return indexNotMaintainableError(table.name, name, index::unencodableReason(table, *layout));
        if (real.firstPage == 0 || real.firstPage >= pager.pageCount())
            return indexNotMaintainableError(table.name, name, "ルート ページ " + std::to_string(real.firstPage) + " がファイルの範囲外です");
        const index::IndexRules rules = index::indexRulesOf(table, real);
        out->indexes_.push_back(Maintained{
            name,
            std::move(*layout),
            rules.unique,
            rules.ignoresNulls,
            rules.refusesNull,
            IndexTree(pager, version, table.tdefPage, real.firstPage,
                      [&pages, map = real.usedPagesPointer] { return allocateIndexPage(pages, map); },
                      [&pages, map = real.usedPagesPointer](uint32_t page) { return releaseIndexPage(pages, map, page); }),
        });
    }
    return out;
}

Result<IndexMaintainer::RowEntry> IndexMaintainer::entryFor(const Maintained& index, const std::vector<Value>& row,
                                                            RowLocation loc) const {
    return index::rowIndexEntry(index.layout, index.ignoresNulls, index.name, row, loc);
}

// A key with a Null in any column never collides with another: Jet treats Null as unlike every
// value, itself included.
Status IndexMaintainer::checkNewEntry(Maintained& index, const RowEntry& entry) {
    if (!entry.present) return Status::ok();
    if (entry.anyNull && index.refusesNull) return nullKeyError();
    if (!index.unique || entry.anyNull) return Status::ok();
    auto taken = index.tree.containsKey(entry.entry.key);
    if (!taken.isOk()) return taken.error();
    return *taken ? Status(duplicateKeyError()) : Status::ok();
}

Status IndexMaintainer::addRow(const std::vector<Value>& row, RowLocation loc) {
    std::vector<RowEntry> entries;
    for (auto& index : indexes_) {
        auto entry = entryFor(index, row, loc);
        if (!entry.isOk()) return entry.error();
        if (Status s = checkNewEntry(index, *entry); !s) return s;
        entries.push_back(std::move(*entry));
    }
    for (size_t i = 0; i < indexes_.size(); ++i)
        if (entries[i].present)
            if (Status s = indexes_[i].tree.insert(entries[i].entry); !s) return s;
    return Status::ok();
}

Status IndexMaintainer::removeRow(const std::vector<Value>& row, RowLocation loc) {
    std::vector<RowEntry> entries;
    for (auto& index : indexes_) {
        auto entry = entryFor(index, row, loc);
        if (!entry.isOk()) return entry.error();
        entries.push_back(std::move(*entry));
    }
    for (size_t i = 0; i < indexes_.size(); ++i)
        if (entries[i].present)
            if (Status s = indexes_[i].tree.remove(entries[i].entry); !s) return s;
    return Status::ok();
}

Status IndexMaintainer::replaceRow(const std::vector<Value>& oldRow, RowLocation oldLoc,
                                   const std::vector<Value>& newRow, RowLocation newLoc) {
    struct Change {
        RowEntry before, after;
        bool unchanged = false;
    };
    std::vector<Change> changes;
    for (auto& index : indexes_) {
        Change c;
        auto before = entryFor(index, oldRow, oldLoc);
        if (!before.isOk()) return before.error();
        auto after = entryFor(index, newRow, newLoc);
        if (!after.isOk()) return after.error();
        c.before = std::move(*before);
        c.after = std::move(*after);
        c.unchanged = c.before.present == c.after.present &&
                      (!c.before.present || index::compareEntries(c.before.entry, c.after.entry) == 0);
        // A row that keeps its key (and moves) passed the checks with that key already; only a key
        // it did not have before can collide with another row.
        const bool sameKey = c.before.present && c.after.present && c.before.entry.key == c.after.entry.key;
        if (!c.unchanged && !sameKey)
            if (Status s = checkNewEntry(index, c.after); !s) return s;
        changes.push_back(std::move(c));
    }
    for (size_t i = 0; i < indexes_.size(); ++i) {
        const Change& c = changes[i];
        if (c.unchanged) continue;
        if (c.before.present)
            if (Status s = indexes_[i].tree.remove(c.before.entry); !s) return s;
        if (c.after.present)
            if (Status s = indexes_[i].tree.insert(c.after.entry); !s) return s;
    }
    return Status::ok();
}

Status IndexMaintainer::removeAll() {
    for (auto& index : indexes_)
        if (Status s = index.tree.clear(); !s) return s;
    return Status::ok();
}

}  // namespace jet
