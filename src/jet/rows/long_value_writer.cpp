/*
 * Writes Memo/OLE values into LVAL rows and removes them again. write() picks inline, one row or a
 * chain by size. placeRow() finds a page for each row: first the column's last-written page, then
 * pages of the column's usage map with room, then a fresh page listed in that map. Chain rows are
 * placed front to back, and each earlier row's link is patched once the next row has a pointer.
 * release() and the gather()/releaseGathered() pair both walk a value's rows with chainRows()
 * before changing anything. The per-column caches currentPage_ and reusable_ last across calls,
 * and releaseEmptyPage() drops a given-back page from both.
 */
#include "jet/rows/long_value_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "jet/rows/long_value.h"
#include "jet/pages/data_page.h"
#include "jet/pages/data_page_writer.h"
#include "jet/pages/page_allocator.h"
#include "jet/pages/usage_map.h"

namespace jet {

namespace {

constexpr size_t kChainLinkSize = LongValueRef::kChainLinkSize;

// Unwraps the pager's result, raising its error; the pointer is the page's bytes, open for
// writing.
uint8_t* changePage(Pager& pager, uint32_t page) {
    auto bytes = pager.beginChange(page);
    if (!bytes.isOk()) raise(bytes.error());
    return *bytes;
}

uint32_t takeNewPage(PageAllocator& pages) {
    auto page = pages.allocate();
    if (!page.isOk()) raise(page.error());
    return *page;
}

[[noreturn]] void corrupt(const std::string& what) {
    raise(err::Corrupt, "データベースが壊れています (メモ/OLE 値: " + what + ")");
}

}  // namespace

LongValueWriter::LongValueWriter(const FileContext& file, PageAllocator& pages, const TableDef& table)
    : file_(file), pages_(pages), table_(table) {}

Bytes LongValueWriter::write(const ColumnDef& column, const Bytes& data) {
    // The length has to fit the 30 bits the reference leaves beside its flags.
    if (data.size() > LongValueRef::kMaxLength) raise(err::Generic, "列 '" + column.name + "' の値が大きすぎます。");
    LongValueRef ref;
    ref.length = static_cast<uint32_t>(data.size());
    const size_t maxRow = DataPageWriter::maxRowSize(file_.layout());
    // A 64-byte value stays in the row; a 65-byte one goes to a single LVAL row if it fits within
    // maxRow.
    if (data.size() <= kMaxInline) {
        ref.storage = LongValueRef::Storage::Inline;
    } else if (data.size() <= maxRow) {
        ref.storage = LongValueRef::Storage::SinglePage;
        ref.pointer = placeRow(column, data);
    } else {
        ref.storage = LongValueRef::Storage::PageChain;
        // Each chain row is the link plus one piece, so a full row is exactly maxRow. For example,
        // if maxRow were 4000, a 10000-byte value would take pieces of 3996, 3996 and 2008 bytes.
        const size_t piece = maxRow - kChainLinkSize;
        uint32_t previous = 0;
        for (size_t at = 0; at < data.size(); at += piece) {
            size_t n = std::min(piece, data.size() - at);
            // The link starts as zero and stays so in the last row, which ends chainRows' walk.
            Bytes row(kChainLinkSize, 0);
            row.insert(row.end(), data.begin() + long(at), data.begin() + long(at + n));
            uint32_t here = placeRow(column, row);
            // previous is zero only before the first row, whose pointer becomes the reference's.
            if (previous)
                setNextPointer(previous, here);
            else
                ref.pointer = here;
            previous = here;
        }
    }
    // The reference fills the first kSize bytes; inline data follows it, where the reader looks
    // for it.
    Bytes cell(LongValueRef::kSize, 0);
    ref.store(ByteWriter(cell));
    if (ref.storage == LongValueRef::Storage::Inline) cell.insert(cell.end(), data.begin(), data.end());
    return cell;
}

uint32_t LongValueWriter::placeRow(const ColumnDef& column, const Bytes& row) {
    Pager& pager = file_.pager;
    const FormatDescriptor& f = file_.layout();
    auto current = currentPage_.find(column.number);
    uint32_t page = current != currentPage_.end() ? current->second : 0;
    // A cached page may have been released and reused, so ownership is checked again.
    if (page != 0 && !isLongValuePage(page)) page = 0;  // given back and taken for something else
    if (page == 0 || DataPageWriter(changePage(pager, page), f).roomForNewRow() < row.size()) {
        page = 0;
        std::vector<uint32_t>& candidates = pagesWithRoom(column);
        // A candidate too small for this row is dropped for good, even if later rows would have
        // fit. A page with room stays in the list.
        while (!candidates.empty() && page == 0) {
            uint32_t candidate = candidates.back();
            if (isLongValuePage(candidate) && DataPageWriter::roomForNewRow(pager.get(candidate).view(), f) >= row.size())
                page = candidate;
            else
                candidates.pop_back();
        }
        if (page == 0) page = newLongValuePage(column);
        // The choice is remembered, so the column's next rows try this page first.
        currentPage_[column.number] = page;
    }
    uint16_t slot = DataPageWriter(changePage(pager, page), f).append(row);
    // The slot is narrowed to 8 bits to fit the data pointer.
    return DataPointer{page, uint8_t(slot)}.raw();
}

uint32_t LongValueWriter::newLongValuePage(const ColumnDef& column) {
    uint32_t page = takeNewPage(pages_);
    // The new page is made an LVAL page and then listed in each used-pages map of this column.
    DataPageWriter(changePage(file_.pager, page), file_.layout()).initialize(DataPage::kLongValueOwner);
    for (const auto& maps : table_.longValueMaps) {
        if (maps.columnNumber == column.number) pages_.listInUsageMap(maps.usedPagesPointer, page);
    }
    return page;
}

std::vector<uint32_t>& LongValueWriter::pagesWithRoom(const ColumnDef& column) {
    auto known = reusable_.find(column.number);
    // The list is built once per column for this writer; releaseEmptyPage keeps it current
    // afterwards.
    if (known != reusable_.end()) return known->second;
    std::vector<uint32_t>& pages = reusable_[column.number];
    const FormatDescriptor& f = file_.layout();
    for (const auto& maps : table_.longValueMaps) {
        if (maps.columnNumber != column.number || maps.usedPagesPointer == 0) continue;
        for (uint32_t page : readUsageMap(file_.pager, f, maps.usedPagesPointer)) {
            PageRef ref = file_.pager.get(page);
            // Only LVAL pages with more than kMaxInline free bytes are kept as candidates.
            if (DataPage::isOwnedBy(ref.view(), f, DataPage::kLongValueOwner) &&
                DataPageWriter::roomForNewRow(ref.view(), f) > kMaxInline)
                pages.push_back(page);
        }
    }
    return pages;
}

void LongValueWriter::setNextPointer(uint32_t rowPointer, uint32_t next) {
    DataPointer at = DataPointer::fromRaw(rowPointer);
    DataPageWriter page(changePage(file_.pager, at.page), file_.layout());
    // Overwrites the four link bytes at the start of the earlier row.
    ByteWriter(page.rowBytes(page.slot(at.row))).put32(0, next);
}

bool LongValueWriter::isLongValuePage(uint32_t page) {
    PageRef ref = file_.pager.get(page);
    return DataPage::isOwnedBy(ref.view(), file_.layout(), DataPage::kLongValueOwner);
}

// Every long-value map of the table lets go of the page: a file written by Access may share a
// page between columns.
void LongValueWriter::releaseEmptyPage(uint32_t page) {
    // Both the used and the free map of each long-value column are handed over, so that any of
    // them listing the page can let it go.
    std::vector<uint32_t> maps;
    for (const auto& column : table_.longValueMaps) {
        maps.push_back(column.usedPagesPointer);
        maps.push_back(column.freePagesPointer);
    }
    Status s = pages_.release(page, maps);
    raiseIfFailed(s);
    // Drops the page from both caches, so that no later row is aimed at it.
    for (auto& [number, current] : currentPage_)
        if (current == page) current = 0;
    for (auto& [number, pages] : reusable_) pages.erase(std::remove(pages.begin(), pages.end(), page), pages.end());
}

Bytes LongValueWriter::writeValue(const ColumnDef& c, const Value& v, const RowEncoder& encoder) {
    // A memo goes through the encoder, so its bytes match the column's stored text, compression
    // included.
    if (c.type == ColumnType::Memo && v.kind() == ValueKind::Text) return write(c, encoder.encodeText(c, v.asText()));
    if (c.type == ColumnType::OLE && v.kind() == ValueKind::Binary) return write(c, v.asBinary());
    raise(err::TypeMismatch, "列 '" + c.name + "' に書き込めない値です (型が違います)。");
}

std::vector<DataPointer> LongValueWriter::chainRows(ByteView cell) {
    LongValueRef ref = LongValueRef::parse(cell);
    if (ref.storage == LongValueRef::Storage::Inline) return {};
    const FormatDescriptor& f = file_.layout();
    Pager& pager = file_.pager;
    uint32_t pointer = ref.pointer;
    const bool chained = ref.storage == LongValueRef::Storage::PageChain;
    size_t remaining = ref.length;
    std::vector<DataPointer> rows;
    // The walk ends on a zero link, when the length is covered, or with Corrupt once hops pass the
    // page count.
    for (uint32_t hops = 0; pointer != 0 && remaining > 0; ++hops) {
        if (hops > pager.pageCount()) corrupt("ページの連鎖が循環しています");
        DataPointer at = DataPointer::fromRaw(pointer);
        // Page 0 and pages past the end of the file are damage.
        if (at.page == 0 || at.page >= pager.pageCount()) corrupt("ページ " + std::to_string(at.page));
        PageRef held = pager.get(at.page);
        DataPage page(held.view(), f);
        if (page.owner() != DataPage::kLongValueOwner || at.row >= page.rowCount())
            corrupt("ページ " + std::to_string(at.page) + " の行 " + std::to_string(at.row));
        RowSlot s = page.slot(at.row);
        if (s.deleted) corrupt("参照先の行は削除されています");
        pointer = 0;
        size_t size = size_t(s.end - s.start);
        // A chained row shorter than the link gives no next pointer, which ends the walk.
        if (chained && size >= kChainLinkSize) {
            pointer = page.rowBytes(s).u32(0);
            size -= kChainLinkSize;
        }
        // A single-page value ends after its one row.
        remaining = chained ? remaining - std::min(remaining, size) : 0;
        rows.push_back(at);
    }
    return rows;
}

void LongValueWriter::gather(ByteView cell) {
    // Rows are grouped by page; a row met twice is reduced to one later.
    for (DataPointer at : chainRows(cell)) gathered_[at.page].push_back(at.row);
}

std::vector<uint32_t> LongValueWriter::releaseGathered() {
    const FormatDescriptor& f = file_.layout();
    std::vector<uint32_t> whole;
    for (auto& [number, rows] : gathered_) {
        // Sorting and removing duplicates makes each row count once against the page's live rows.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        PageRef held = file_.pager.get(number);
        DataPage page(held.view(), f);
        uint16_t live = 0;
        for (uint16_t row = 0; row < page.rowCount(); ++row) live += page.slot(row).deleted ? 0 : 1;
        // If every live row is ours, the page is returned without a write. For example, with 3
        // live rows and 3 gathered the page is returned whole; with only 2 gathered, those 2 are
        // removed and the page stays.
        if (live == rows.size()) {
            whole.push_back(number);
            continue;
        }
        // Rows of other values share the page: only ours go, and the page stays.
        DataPageWriter writer(changePage(file_.pager, number), f);
        for (uint8_t row : rows) writer.remove(row);
    }
    // Cleared so the next table's gather starts empty.
    gathered_.clear();
    return whole;
}

void LongValueWriter::release(ByteView cell) {
    const std::vector<DataPointer> rows = chainRows(cell);
    // Pages are given back after the walk: a chain may pass the same page twice.
    std::vector<uint32_t> emptied;
    for (DataPointer at : rows) {
        DataPageWriter page(changePage(file_.pager, at.page), file_.layout());
        // A chain passing the same row twice finds it gone the second time.
        if (page.slot(at.row).deleted) corrupt("参照先の行は削除されています");
        page.remove(at.row);
        // A page can be emptied and listed more than once; the sort and unique step below reduces
        // it to one entry.
        if (page.rowCount() == 0) emptied.push_back(at.page);
    }
    std::sort(emptied.begin(), emptied.end());
    emptied.erase(std::unique(emptied.begin(), emptied.end()), emptied.end());
    for (uint32_t page : emptied) releaseEmptyPage(page);
}

}  // namespace jet
