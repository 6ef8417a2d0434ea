#include "jet/write/table_writer.h"

#include "jet/catalog/database.h"
#include "jet/write/row_store.h"

namespace jet {

Result<std::unique_ptr<TableWriter>> TableWriter::open(Database& db, std::string_view tableName) {
    auto def = db.tableDef(tableName);
    if (!def.isOk()) return def.error();
    auto indexes = IndexMaintainer::forTable(db.context(), db.allocator(), *def);
    if (!indexes.isOk()) return indexes.error();
    return guarded([&] {
        auto store = std::make_unique<RowStore>(db, std::move(*def), std::move(*indexes));
        return std::unique_ptr<TableWriter>(new TableWriter(std::move(store)));
    });
}

TableWriter::TableWriter(std::unique_ptr<RowStore> store) : store_(std::move(store)) {}
TableWriter::~TableWriter() = default;

const TableDef& TableWriter::table() const { return store_->table(); }

Result<RowLocation> TableWriter::insertRow(std::vector<Value>& values) {
    return guarded([&] { return store_->insert(values); });
}

Result<RowLocation> TableWriter::updateRow(RowLocation loc, const std::vector<Value>& newValues) {
    return guarded([&] { return store_->update(loc, newValues); });
}

Status TableWriter::deleteRow(RowLocation loc) {
    auto r = guarded([&] {
        store_->remove(loc);
        return true;
    });
    return r.status();
}

Result<uint64_t> TableWriter::deleteAllRows() {
    return guarded([&] { return store_->removeAll(); });
}

Status TableWriter::releaseAllPages() {
    return guarded([&] {
        store_->releaseAllPages();
        return true;
    }).status();
}

}  // namespace jet
