#include "jet/compact/bulk_table_loader.h"

#include "jet/catalog/database.h"
#include "jet/common/cancellation.h"
#include "jet/pages/data_page_writer.h"
#include "jet/rows/long_value_writer.h"
#include "jet/rows/row_encoder.h"
#include "jet/rows/table_cursor.h"
#include "jet/write/statement.h"

namespace jet {

namespace {

// Rows per commit: the pages a commit writes stay in memory until then.
constexpr uint64_t kRowsPerCommit = 20000;

class BulkTableLoader {
public:
    BulkTableLoader(Database& db, TableDef table)
        : db_(db),
          f_(*db.format().descriptor),
          table_(std::move(table)),
          encoder_(f_, db.codec(), table_),
          longValues_(db.context(), db.allocator(), table_) {}

    // Appends the cursor's rows until `limit` of them went in or the cursor ends; returns how many.
    uint64_t appendFrom(TableCursor& cursor, uint64_t limit) {
        page_ = nullptr;  // the last commit wrote it out; it is taken up again when a row comes
        uint64_t added = 0;
        while (added < limit && cursor.next()) {
            checkCancelled();
            append(cursor.values());
            ++added;
        }
        raiseIfFailed(cursor.status());
        writeCounters();
        return added;
    }

private:
    void append(const std::vector<Value>& read) {
        // The row is encoded from the cursor's values as they are; only a row that needs a counter
        // value of its own is copied to get one.
        const std::vector<Value>* values = &read;
        std::vector<Value> numbered;
        if (!noteAutoNumbers(read)) {
            numbered = read;
            fillAutoNumbers(numbered);
            values = &numbered;
        }
        std::vector<Bytes> cells = writeLongValues(*values);
        Bytes row = encoder_.encode(*values, cells);
        if (row.size() > DataPageWriter::maxRowSize(f_))
            raise(err::Generic, "テーブル '" + table_.name + "' のレコードが大きすぎます。");
        if (pageNumber_ != 0 && !page_) page_ = change(pageNumber_);
        if (pageNumber_ == 0 || DataPageWriter(page_, f_).roomForNewRow() < row.size()) newDataPage();
        DataPageWriter(page_, f_).append(row);
        ++table_.rowCount;
    }

    bool isCounter(const ColumnDef& c) const { return c.isAutoNumber() && c.type == ColumnType::Long; }

    // A copied counter value raises the counter. False when a counter is Null (never in a sound
    // file): that row gets the next value, as a new row would.
    bool noteAutoNumbers(const std::vector<Value>& values) {
        for (size_t i = 0; i < table_.columns.size(); ++i) {
            if (!isCounter(table_.columns[i])) continue;
            const Value& v = values[i];
            if (v.isNull()) return false;
            if (v.kind() == ValueKind::Long && v.asLong() > int32_t(table_.nextAutoNumber))
                table_.nextAutoNumber = uint32_t(v.asLong());
        }
        return true;
    }

    void fillAutoNumbers(std::vector<Value>& values) {
        for (size_t i = 0; i < table_.columns.size(); ++i) {
            const ColumnDef& c = table_.columns[i];
            if (!isCounter(c) || !values[i].isNull()) continue;
            if (table_.nextAutoNumber >= uint32_t(INT32_MAX))
                raise(err::Generic, "列 '" + c.name + "' のオートナンバーが上限に達しました。");
            values[i] = Value::longInt(int32_t(++table_.nextAutoNumber));
        }
    }

    std::vector<Bytes> writeLongValues(const std::vector<Value>& values) {
        std::vector<Bytes> cells(table_.columns.size());
        for (size_t i = 0; i < table_.columns.size(); ++i) {
            const ColumnDef& c = table_.columns[i];
            const Value& v = values[i];
            if (!c.isLongValue() || c.isFixed() || v.isNull()) continue;
            cells[i] = longValues_.writeValue(c, v, encoder_);
        }
        return cells;
    }

    // Every new page is listed as the table's and as having room, as a table writer lists it.
    void newDataPage() {
        auto page = db_.allocator().allocate();
        raiseIfFailed(page.status());
        pageNumber_ = *page;
        page_ = change(pageNumber_);
        DataPageWriter(page_, f_).initialize(table_.tdefPage);
        db_.allocator().listInUsageMap(table_.usedPagesPointer, pageNumber_);
        db_.allocator().listInUsageMap(table_.freePagesPointer, pageNumber_);
    }

    void writeCounters() {
        const ByteWriter tdef(change(table_.tdefPage), f_.pageSize);
        tdef.put32(f_.tdefRowCountOffset, table_.rowCount);
        tdef.put32(f_.tdefAutoNumberOffset, table_.nextAutoNumber);
    }

    uint8_t* change(uint32_t page) {
        auto bytes = db_.pager().beginChange(page);
        raiseIfFailed(bytes.status());
        return *bytes;
    }

    Database& db_;
    const FormatDescriptor& f_;
    TableDef table_;
    RowEncoder encoder_;
    LongValueWriter longValues_;
    uint32_t pageNumber_ = 0;  // the data page being filled
    uint8_t* page_ = nullptr;  // its bytes in the current commit
};

}  // namespace

void loadTableRows(Database& source, Database& target, const TableDef& table, const RowsCopied& rowsCopied) {
    auto copy = target.tableDef(table.name);
    if (!copy.isOk()) raise(copy.error());
    BulkTableLoader loader(target, std::move(*copy));
    TableCursor cursor = source.openCursor(table);
    for (uint64_t added = kRowsPerCommit; added == kRowsPerCommit;) {
        raiseIfFailed(runAtomically(target, [&]() -> Status {
            added = loader.appendFrom(cursor, kRowsPerCommit);
            return Status::ok();
        }));
        if (rowsCopied && added > 0) rowsCopied(added);
    }
}

}  // namespace jet
