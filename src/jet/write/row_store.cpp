#include "jet/write/row_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "jet/index/index_tree_pages.h"
#include "jet/pages/data_page.h"
#include "jet/pages/usage_map.h"
#include "jet/catalog/database.h"
#include "jet/rows/row_layout.h"
#include "jet/pages/data_page_writer.h"
#include "jet/pages/page_allocator.h"
#include "jet/storage/byte_view.h"

namespace jet {

namespace {

constexpr size_t kPointerSize = 4;

void orRaise(const Status& s) {
    raiseIfFailed(s);
}

[[noreturn]] void noSuchRow(RowLocation loc, const std::string& why) {
    raise(err::Generic, "ページ " + std::to_string(loc.page) + " の行 " + std::to_string(loc.row) + " は" + why);
}

GuidValue randomGuid() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    GuidValue g;
    for (size_t i = 0; i < g.bytes.size(); i += 8) {
        uint64_t r = generator();
        std::memcpy(g.bytes.data() + i, &r, 8);
    }
    g.bytes[7] = uint8_t((g.bytes[7] & 0x0F) | 0x40);  // version 4, as Jet's own GUIDs are
    g.bytes[8] = uint8_t((g.bytes[8] & 0x3F) | 0x80);
    return g;
}

}  // namespace

RowStore::RowStore(Database& db, TableDef table, std::unique_ptr<IndexMaintainer> indexes)
    : db_(db),
      table_(std::move(table)),
      indexes_(std::move(indexes)),
      encoder_(*db.format().descriptor, db.codec(), table_),
      decoder_(db.context(), table_),
      longValues_(db.context(), db.allocator(), table_) {
    for (const auto& c : table_.columns) hasVarColumns_ = hasVarColumns_ || !c.isFixed();
    hasVarColumns_ = hasVarColumns_ || table_.varColumnCount > 0;
}

RowStore::~RowStore() = default;

uint8_t* RowStore::change(uint32_t page) {
    auto bytes = db_.pager().beginChange(page);
    if (!bytes.isOk()) raise(bytes.error());
    return *bytes;
}

// --- reading the row being changed ------------------------------------------------------------

RowStore::StoredRow RowStore::fetch(RowLocation loc) {
    const FormatDescriptor& f = *db_.format().descriptor;
    StoredRow row;
    row.slot = row.bytesAt = loc;
    for (int hop = 0; hop < 2; ++hop) {
        if (row.bytesAt.page == 0 || row.bytesAt.page >= db_.pager().pageCount()) noSuchRow(row.bytesAt, "ありません。");
        PageRef page = db_.pager().get(row.bytesAt.page);
        if (!DataPage::isOwnedBy(page.view(), f, table_.tdefPage))
            noSuchRow(row.bytesAt, "テーブル '" + table_.name + "' の行ではありません。");
        DataPage dp(page.view(), f);
        if (row.bytesAt.row >= dp.rowCount()) noSuchRow(row.bytesAt, "ありません。");
        RowSlot s = dp.slot(row.bytesAt.row);
        // A moved row's new place carries the deleted flag; reached through its pointer it is live.
        if (s.deleted && (hop == 0 || s.overflow)) noSuchRow(loc, "削除されています。");
        ByteView bytes = dp.rowBytes(s);
        if (!s.overflow) {
            row.bytes.assign(bytes.data(), bytes.data() + bytes.size());
            return row;
        }
        if (hop == 1) break;
        DataPointer next = DataPointer::fromRaw(bytes.u32(0));
        row.bytesAt = RowLocation{next.page, next.row};
        row.moved = true;
    }
    raise(err::Corrupt, "データベースが壊れています (行の移動先が多すぎます)");
}

std::vector<Value> RowStore::decode(const StoredRow& row) {
    std::vector<Value> values;
    decoder_.decode(ByteView(row.bytes.data(), row.bytes.size()), values);
    return values;
}

std::vector<Bytes> RowStore::longValueCells(const StoredRow& row) const {
    std::vector<Bytes> cells(table_.columns.size());
    RowLayout layout(ByteView(row.bytes.data(), row.bytes.size()), *db_.format().descriptor, hasVarColumns_);
    for (size_t i = 0; i < table_.columns.size(); ++i) {
        const ColumnDef& c = table_.columns[i];
        if (!c.isLongValue() || c.isFixed() || !layout.notNull(c.number)) continue;
        bool present = false;
        ByteView cell = layout.varCell(c, present);
        if (present) cells[i].assign(cell.data(), cell.data() + cell.size());
    }
    return cells;
}

// --- building the new row ---------------------------------------------------------------------

void RowStore::fillAutoNumbers(std::vector<Value>& values) {
    for (size_t i = 0; i < table_.columns.size() && i < values.size(); ++i) {
        const ColumnDef& c = table_.columns[i];
        if (c.isAutoNumber() && c.type == ColumnType::Long) {
            if (values[i].isNull()) {
                if (table_.nextAutoNumber >= uint32_t(INT32_MAX))
                    raise(err::Generic, "列 '" + c.name + "' のオートナンバーが上限に達しました。");
                values[i] = Value::longInt(int32_t(++table_.nextAutoNumber));
            } else if (values[i].kind() == ValueKind::Long && values[i].asLong() > int32_t(table_.nextAutoNumber)) {
                table_.nextAutoNumber = uint32_t(values[i].asLong());
            }
        } else if (c.isAutoGuid() && c.type == ColumnType::Guid && values[i].isNull()) {
            values[i] = Value::guid(randomGuid());
        }
    }
}

std::vector<Bytes> RowStore::writeLongValues(const std::vector<Value>& values, const std::vector<Value>* old,
                                             const std::vector<Bytes>* oldCells) {
    std::vector<Bytes> cells(table_.columns.size());
    for (size_t i = 0; i < table_.columns.size(); ++i) {
        const ColumnDef& c = table_.columns[i];
        if (!c.isLongValue() || c.isFixed()) continue;
        const bool hadCell = oldCells && !(*oldCells)[i].empty();
        if (hadCell && (*old)[i] == values[i]) {
            cells[i] = (*oldCells)[i];  // unchanged: keep the stored value where it is
            continue;
        }
        if (hadCell) longValues_.release(ByteView((*oldCells)[i].data(), (*oldCells)[i].size()));
        const Value& v = values[i];
        if (v.isNull()) continue;
        cells[i] = longValues_.writeValue(c, v, encoder_);
    }
    return cells;
}

Bytes RowStore::encodeRow(const std::vector<Value>& values, const std::vector<Bytes>& cells) {
    Bytes row = encoder_.encode(values, cells);
    if (row.size() > DataPageWriter::maxRowSize(*db_.format().descriptor))
        raise(err::Generic, "テーブル '" + table_.name + "' のレコードが大きすぎます。");
    return row;
}

// --- pages ------------------------------------------------------------------------------------

uint32_t RowStore::newDataPage() {
    const FormatDescriptor& f = *db_.format().descriptor;
    auto page = db_.allocator().allocate();
    if (!page.isOk()) raise(page.error());
    DataPageWriter(change(*page), f).initialize(table_.tdefPage);
    db_.allocator().listInUsageMap(table_.usedPagesPointer, *page);
    db_.allocator().listInUsageMap(table_.freePagesPointer, *page);
    return *page;
}

void RowStore::noteFreeSpace(uint32_t page) { db_.allocator().listInUsageMap(table_.freePagesPointer, page); }

bool RowStore::isOwnDataPage(uint32_t page) {
    PageRef ref = db_.pager().get(page);
    return DataPage::isOwnedBy(ref.view(), *db_.format().descriptor, table_.tdefPage);
}

// Only a page whose every slot was deleted down to nothing is given back: a moved row's bytes
// carry the deleted flag too, but keep their length, and indexes and overflow pointers name
// rows by slot. Access, too, gives emptied pages of a table back to the global map.
void RowStore::releaseIfEmpty(uint32_t page) {
    DataPage dp(db_.pager().get(page).view(), *db_.format().descriptor);
    for (uint16_t row = 0; row < dp.rowCount(); ++row) {
        RowSlot s = dp.slot(row);
        if (!s.deleted || s.end != s.start) return;
    }
    Status s = db_.allocator().release(page, {table_.usedPagesPointer, table_.freePagesPointer});
    raiseIfFailed(s);
}

RowLocation RowStore::place(const Bytes& row, uint16_t flags) {
    const FormatDescriptor& f = *db_.format().descriptor;
    if (!insertPageKnown_) {
        // Start from the table's last page: appending there keeps new rows in storage order. The
        // map is walked from its end, so a one-row statement on a large table reads a page or
        // two, not the whole table.
        insertPageKnown_ = true;
        std::vector<uint32_t> pages = readUsageMap(db_.pager(), f, table_.usedPagesPointer);
        std::sort(pages.begin(), pages.end(), std::greater<>());
        for (uint32_t page : pages) {
            if (page >= db_.pager().pageCount()) continue;  // a map reaching past the file's end
            if (isOwnDataPage(page)) {
                insertPage_ = page;
                break;
            }
        }
    }
    if (insertPage_ != 0 && !isOwnDataPage(insertPage_)) insertPage_ = 0;  // given back meanwhile
    if (insertPage_ == 0 || DataPageWriter(change(insertPage_), f).roomForNewRow() < row.size()) insertPage_ = newDataPage();
    uint16_t slot = DataPageWriter(change(insertPage_), f).append(row, flags);
    return RowLocation{insertPage_, slot};
}

void RowStore::writeCounters() {
    const FormatDescriptor& f = *db_.format().descriptor;
    const ByteWriter tdef(change(table_.tdefPage), f.pageSize);
    tdef.put32(f.tdefRowCountOffset, table_.rowCount);
    tdef.put32(f.tdefAutoNumberOffset, table_.nextAutoNumber);
}

// --- the operations ---------------------------------------------------------------------------

RowLocation RowStore::insert(std::vector<Value>& values) {
    if (values.size() != table_.columns.size())
        raise(err::Generic, "テーブル '" + table_.name + "' の列の数と値の数が違います。");
    fillAutoNumbers(values);
    std::vector<Bytes> cells = writeLongValues(values, nullptr, nullptr);
    Bytes row = encodeRow(values, cells);
    RowLocation loc = place(row, 0);
    orRaise(indexes_->addRow(values, loc));
    ++table_.rowCount;
    writeCounters();
    return loc;
}

RowLocation RowStore::update(RowLocation loc, const std::vector<Value>& values) {
    if (values.size() != table_.columns.size())
        raise(err::Generic, "テーブル '" + table_.name + "' の列の数と値の数が違います。");
    const FormatDescriptor& f = *db_.format().descriptor;
    StoredRow stored = fetch(loc);
    std::vector<Value> old = decode(stored);
    std::vector<Bytes> oldCells = longValueCells(stored);
    std::vector<Bytes> cells = writeLongValues(values, &old, &oldCells);
    Bytes row = encodeRow(values, cells);
    orRaise(indexes_->replaceRow(old, loc, values, loc));

    const uint16_t flags = stored.moved ? DataPage::kDeletedFlag : 0;
    if (DataPageWriter(change(stored.bytesAt.page), f).replace(stored.bytesAt.row, row, flags)) return loc;

    // No room where the bytes are: they move to another page, and the row's own slot keeps a
    // pointer to them, so that indexes and readers still find the row at its location.
    RowLocation target = place(row, DataPage::kDeletedFlag);
    if (stored.moved) DataPageWriter(change(stored.bytesAt.page), f).remove(stored.bytesAt.row);
    uint32_t pointer = DataPointer{target.page, uint8_t(target.row)}.raw();
    uint8_t link[kPointerSize];
    ByteWriter(link, kPointerSize).put32(0, pointer);
    if (!DataPageWriter(change(loc.page), f).replace(loc.row, link, DataPage::kOverflowFlag))
        raise(err::Generic, "ページ " + std::to_string(loc.page) + " に行の移動先を書く場所がありません。");
    return loc;
}

void RowStore::removeStored(const StoredRow& stored) {
    const FormatDescriptor& f = *db_.format().descriptor;
    for (const Bytes& cell : longValueCells(stored))
        if (!cell.empty()) longValues_.release(ByteView(cell.data(), cell.size()));
    if (stored.moved) {
        DataPageWriter(change(stored.bytesAt.page), f).remove(stored.bytesAt.row);
        noteFreeSpace(stored.bytesAt.page);
    }
    DataPageWriter(change(stored.slot.page), f).remove(stored.slot.row);
    noteFreeSpace(stored.slot.page);
    if (stored.moved && stored.bytesAt.page != stored.slot.page) releaseIfEmpty(stored.bytesAt.page);
    releaseIfEmpty(stored.slot.page);
    if (table_.rowCount > 0) --table_.rowCount;
}

void RowStore::remove(RowLocation loc) {
    StoredRow stored = fetch(loc);
    orRaise(indexes_->removeRow(decode(stored), loc));
    removeStored(stored);
    writeCounters();
}

uint64_t RowStore::removeAll() {
    std::vector<RowLocation> rows;
    {
        TableCursor cursor(db_.context(), table_);
        cursor.setWantedColumns(std::vector<bool>(table_.columns.size(), false));
        while (cursor.next()) rows.push_back(cursor.location());
        raiseIfFailed(cursor.status());
    }
    for (RowLocation loc : rows) removeStored(fetch(loc));
    orRaise(indexes_->removeAll());
    table_.rowCount = 0;
    writeCounters();
    return rows.size();
}

void RowStore::releaseAllPages() {
    const FormatDescriptor& f = *db_.format().descriptor;
    // A long-value page may hold values that are not the table's (Access shares pages), so the
    // page goes whole only when every row on it is one of the table's values; elsewhere just
    // those rows go. The rows' own pages and the index trees go whole.
    std::vector<uint32_t> pages;
    if (std::any_of(table_.columns.begin(), table_.columns.end(), [](const ColumnDef& c) { return c.isLongValue(); })) {
        std::vector<RowLocation> rows;
        {
            TableCursor cursor(db_.context(), table_);
            cursor.setWantedColumns(std::vector<bool>(table_.columns.size(), false));
            while (cursor.next()) rows.push_back(cursor.location());
            raiseIfFailed(cursor.status());
        }
        for (RowLocation loc : rows)
            for (const Bytes& cell : longValueCells(fetch(loc)))
                if (!cell.empty()) longValues_.gather(ByteView(cell.data(), cell.size()));
        pages = longValues_.releaseGathered();
    }
    if (table_.usedPagesPointer != 0)
        for (uint32_t page : readUsageMap(db_.pager(), f, table_.usedPagesPointer))
            if (isOwnDataPage(page)) pages.push_back(page);
    for (const auto& index : table_.realIndexes) {
        std::vector<uint32_t> tree = indexTreePages(db_.pager(), f, table_.tdefPage, index);
        pages.insert(pages.end(), tree.begin(), tree.end());
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    raiseIfFailed(db_.allocator().releaseAll(pages));
    table_.rowCount = 0;
    insertPage_ = 0;
    insertPageKnown_ = false;
}

}  // namespace jet
