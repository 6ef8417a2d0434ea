#include "jet/rows/table_cursor.h"

#include "jet/pages/data_page.h"
#include "jet/pages/usage_map.h"

namespace jet {

namespace {

constexpr int kMaxOverflowHops = 8;

// The bytes of the row a slot designates, following overflow pointers. Empty when deleted.
ByteView liveRowBytes(const FileContext& ctx, PageRef& holder, RowLocation loc, bool& deleted) {
    for (int hop = 0; hop < kMaxOverflowHops; ++hop) {
        holder = ctx.pager.get(loc.page);
        if (holder.type() != page_type::Data)
            raise(err::Corrupt, "データベースが壊れています (ページ " + std::to_string(loc.page) + " はデータページではありません)");
        DataPage dp(holder.view(), ctx.layout());
        RowSlot s = dp.slot(loc.row);
        // The place a row was moved to carries the deleted flag so that page scans pass over it;
        // reached through its pointer it is live. Both flags together mark a deleted row.
        if (s.deleted && (hop == 0 || s.overflow)) {
            deleted = true;
            return ByteView();
        }
        ByteView bytes = dp.rowBytes(s);
        if (!s.overflow) {
            deleted = false;
            return bytes;
        }
        DataPointer next = DataPointer::fromRaw(bytes.u32(0));
        loc = RowLocation{next.page, next.row};
    }
    raise(err::Corrupt, "データベースが壊れています (行の移動先が多すぎます)");
}

}  // namespace

bool readRowAt(const FileContext& ctx, const TableDef& table, RowDecoder& decoder, RowLocation loc,
               std::vector<Value>& out) {
    PageRef holder;
    bool deleted = false;
    ByteView bytes = liveRowBytes(ctx, holder, loc, deleted);
    if (deleted) return false;
    decoder.decode(bytes, out);
    return true;
}

TableCursor::TableCursor(const FileContext& ctx, const TableDef& table)
    : ctx_(ctx), table_(table), decoder_(ctx, table) {}

void TableCursor::reset() {
    pageIndex_ = 0;
    page_ = PageRef();
    rowIndex_ = rowCount_ = 0;
    status_ = Status::ok();
}

bool TableCursor::next() {
    if (!status_) return false;
    auto r = guarded([&] { return advance(); });
    if (!r.isOk()) {
        status_ = r.error();
        return false;
    }
    return *r;
}

bool TableCursor::advance() {
    if (!pagesLoaded_) {
        pages_ = readUsageMap(ctx_.pager, ctx_.layout(), table_.usedPagesPointer);
        pagesLoaded_ = true;
    }
    for (;;) {
        if (!page_) {
            if (pageIndex_ >= pages_.size()) return false;
            uint32_t number = pages_[pageIndex_++];
            PageRef candidate = ctx_.pager.get(number);
            if (!DataPage::isOwnedBy(candidate.view(), ctx_.layout(), table_.tdefPage)) continue;
            rowCount_ = DataPage(candidate.view(), ctx_.layout()).rowCount();
            page_ = std::move(candidate);
            rowIndex_ = 0;
        }
        if (rowIndex_ >= rowCount_) {
            page_ = PageRef();
            continue;
        }
        uint16_t row = rowIndex_++;
        DataPage dp(page_.view(), ctx_.layout());
        RowSlot s = dp.slot(row);
        if (s.deleted && s.overflow) continue;
        location_ = RowLocation{page_.number(), row};
        if (s.deleted || s.overflow) {
            findMovedRows();
            if (s.deleted) {
                auto moved = movedTargets_.find(key(page_.number(), row));
                if (moved == movedTargets_.end()) continue;
                location_ = moved->second;
            }
            if (s.overflow) {
                if (!pointersToFollow_.count(key(page_.number(), row))) continue;
                if (!readRowAt(ctx_, table_, decoder_, location_, values_)) continue;
                return true;
            }
        }
        decoder_.decode(dp.rowBytes(s), values_);
        return true;
    }
}

void TableCursor::findMovedRows() {
    if (movedRowsKnown_) return;
    movedRowsKnown_ = true;
    std::unordered_set<uint32_t> ownPages;
    for (uint32_t number : pages_) {
        PageRef p = ctx_.pager.get(number);
        if (DataPage::isOwnedBy(p.view(), ctx_.layout(), table_.tdefPage))
            ownPages.insert(number);
    }
    for (uint32_t number : pages_) {
        if (!ownPages.count(number)) continue;
        PageRef p = ctx_.pager.get(number);
        DataPage dp(p.view(), ctx_.layout());
        for (uint16_t r = 0; r < dp.rowCount(); ++r) {
            RowSlot s = dp.slot(r);
            if (!s.overflow || s.deleted) continue;
            DataPointer target = DataPointer::fromRaw(dp.rowBytes(s).u32(0));
            if (ownPages.count(target.page))
                movedTargets_.emplace(key(target.page, target.row), RowLocation{number, r});
            else
                pointersToFollow_.insert(key(number, r));
        }
    }
}

Result<Value> TableCursor::longValue(size_t column) {
    try {
        return decoder_.loadDeferred(column);
    } catch (const JetException& e) {
        return e.error;
    }
}

Result<std::vector<Value>> TableCursor::readRow(RowLocation loc) {
    try {
        std::vector<Value> out;
        if (!readRowAt(ctx_, table_, decoder_, loc, out))
            return Error(err::Generic, "指定された行は削除されています。");
        return out;
    } catch (const JetException& e) {
        return e.error;
    }
}

}  // namespace jet
