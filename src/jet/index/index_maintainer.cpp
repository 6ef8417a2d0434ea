#include "jet/index/index_maintainer.h"

#include "jet/index/index_keys.h"
#include "jet/pages/page_allocator.h"
#include "jet/index/index_errors.h"
#include "jet/pages/page_allocator.h"

namespace jet {

namespace {

bool isPrimaryIndex(const TableDef& table, const RealIndex& real) {
    for (const auto& logical : table.logicalIndexes)
        if (logical.realIndexNumber == real.number && logical.isPrimary()) return true;
    return false;
}

// Jet only sets the bits 0x01, 0x02, 0x08 and 0x80 of an index's flags; other bits mean the byte
// does not hold the flags, and then only the primary key's own rules are certain.
bool flagsPlausible(uint8_t flags) { return (flags & ~uint8_t(0x8B)) == 0; }

std::string unencodableReason(const TableDef& table, const index::IndexKeyLayout& layout) {
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        if (index::canEncodeColumn(layout.columns[i])) continue;
        const ColumnDef& column = table.columns[size_t(layout.positions[i])];
        if (column.isText())
            return "列 '" + column.name + "' の並べ替え順序 (LCID " + std::to_string(column.sortOrder) +
                   ") のキーを作成できません";
        return "列 '" + column.name + "' の型はインデックス キーにできません";
    }
    return "キーを作成できません";
}

// Access lists every page of an index tree in the index's own usage map: new pages join it, and
// pages given back leave it.
Result<uint32_t> allocateIndexPage(PageAllocator& pages, uint32_t indexMap) {
    auto page = pages.allocate();
    if (!page.isOk()) return page;
    return guarded([&] {
        pages.listInUsageMap(indexMap, *page);
        return *page;
    });
}

Result<index::RowPointer> rowPointerOf(RowLocation loc) {
    if (loc.page > 0xFFFFFF || loc.row > 0xFF)
        return Error(err::Generic, "行の位置 " + std::to_string(loc.page) + ":" + std::to_string(loc.row) +
                                       " はインデックスに記録できません");
    return index::RowPointer{loc.page, uint8_t(loc.row)};
}

}  // namespace

Result<std::unique_ptr<IndexMaintainer>> IndexMaintainer::forTable(const FileContext& file, PageAllocator& pages,
                                                                         const TableDef& table) {
    std::unique_ptr<IndexMaintainer> out(new IndexMaintainer());
    const JetVersion version = file.format.version;
    Pager& pager = file.pager;
    for (const RealIndex& real : table.realIndexes) {
        const std::string name = index::indexNamesOf(table, real);
        auto layout = index::keyLayoutFor(table, real, version);
        if (!layout.isOk()) return indexNotMaintainableError(table.name, name, layout.error().description);
        if (!layout->encodable()) return indexNotMaintainableError(table.name, name, unencodableReason(table, *layout));
        if (real.firstPage == 0 || real.firstPage >= pager.pageCount())
            return indexNotMaintainableError(table.name, name, "ルート ページ " + std::to_string(real.firstPage) + " がファイルの範囲外です");
        const bool primary = isPrimaryIndex(table, real);
        const bool plausible = flagsPlausible(real.flags);
        out->indexes_.push_back(Maintained{
            name,
            std::move(*layout),
            primary || (plausible && real.isUnique()),
            plausible && real.ignoresNulls(),
            primary || (plausible && real.isRequired()),
            IndexTree(pager, version, table.tdefPage, real.firstPage,
                      [&pages, map = real.usedPagesPointer] { return allocateIndexPage(pages, map); },
                      [&pages, map = real.usedPagesPointer](uint32_t page) { return pages.release(page, {map}); }),
        });
    }
    return out;
}

Result<IndexMaintainer::RowEntry> IndexMaintainer::entryFor(const Maintained& index, const std::vector<Value>& row,
                                                            RowLocation loc) const {
    RowEntry out;
    bool allNull = true;
    for (int p : index.layout.positions) {
        if (size_t(p) >= row.size()) return Error(err::Generic, "行の値の数がテーブル定義と一致しません");
        const bool null = row[size_t(p)].isNull();
        allNull = allNull && null;
        out.anyNull = out.anyNull || null;
    }
    if (allNull && index.ignoresNulls) return out;
    auto key = index::keyForRow(index.layout, row);
    if (!key.isOk()) return Error(key.error().number, "インデックス '" + index.name + "': " + key.error().description);
    auto pointer = rowPointerOf(loc);
    if (!pointer.isOk()) return pointer.error();
    out.present = true;
    out.entry.key = std::move(*key);
    out.entry.row = *pointer;
    return out;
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
