#pragma once
// The engine room behind TableWriter: rows on the table's data pages, the TDEF counters and the
// usage maps, long values, and the index updates for each change (through IndexMaintainer). Every method raises a jet::Error
// and leaves the pages half-changed on failure: callers run it inside a write transaction.
#include <cstdint>
#include <memory>
#include <vector>

#include "jet/common/value.h"
#include "jet/tabledef/table_def.h"
#include "jet/rows/row_decoder.h"
#include "jet/rows/table_cursor.h"
#include "jet/index/index_maintainer.h"
#include "jet/rows/long_value_writer.h"
#include "jet/rows/row_encoder.h"

namespace jet {

class Database;

class RowStore {
public:
    RowStore(Database& db, TableDef table, std::unique_ptr<IndexMaintainer> indexes);
    ~RowStore();

    const TableDef& table() const { return table_; }

    RowLocation insert(std::vector<Value>& values);
    RowLocation update(RowLocation loc, const std::vector<Value>& values);
    void remove(RowLocation loc);
    uint64_t removeAll();
    void releaseAllPages();

private:
    // Where a row's bytes are: its own slot, or the slot its overflow pointer leads to.
    struct StoredRow {
        RowLocation slot;
        RowLocation bytesAt;
        bool moved = false;
        Bytes bytes;
    };

    StoredRow fetch(RowLocation loc);
    std::vector<Value> decode(const StoredRow& row);
    // The stored cells of the row's Memo/OLE columns, by column position (empty when Null).
    std::vector<Bytes> longValueCells(const StoredRow& row) const;
    void fillAutoNumbers(std::vector<Value>& values);
    std::vector<Bytes> writeLongValues(const std::vector<Value>& values, const std::vector<Value>* old,
                                       const std::vector<Bytes>* oldCells);
    Bytes encodeRow(const std::vector<Value>& values, const std::vector<Bytes>& cells);
    RowLocation place(const Bytes& row, uint16_t flags);
    uint32_t newDataPage();
    void removeStored(const StoredRow& row);
    void writeCounters();
    void noteFreeSpace(uint32_t page);
    // Gives the page back to the database when its last row is gone.
    void releaseIfEmpty(uint32_t page);
    bool isOwnDataPage(uint32_t page);
    uint8_t* change(uint32_t page);

    Database& db_;
    TableDef table_;
    std::unique_ptr<IndexMaintainer> indexes_;
    RowEncoder encoder_;
    RowDecoder decoder_;
    LongValueWriter longValues_;
    bool hasVarColumns_ = false;
    uint32_t insertPage_ = 0;
    bool insertPageKnown_ = false;
};

}  // namespace jet
