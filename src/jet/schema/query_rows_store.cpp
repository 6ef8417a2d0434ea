#include "jet/schema/query_rows_store.h"

#include "jet/catalog/database.h"
#include "jet/catalog/stored_query_table_rows.h"
#include "jet/common/name_compare.h"
#include "jet/write/table_writer.h"

namespace jet {
namespace {

constexpr const char* kQueriesTable = "MSysQueries";

Value textOrNull(const std::string& s) { return s.empty() ? Value() : Value::text(s); }
Value bytesOrNull(const Bytes& b) { return b.empty() ? Value() : Value::binary(b); }

// One row in the column layout of this file's MSysQueries (Jet 3 has no LvExtra).
std::vector<Value> storedRow(const TableDef& def, int32_t objectId, const QueryRow& r) {
    std::vector<Value> values(def.columns.size());
    for (size_t i = 0; i < def.columns.size(); ++i) {
        const std::string& name = def.columns[i].name;
        if (sameName(name, "ObjectId")) values[i] = Value::longInt(objectId);
        else if (sameName(name, "Attribute")) values[i] = Value::byte(r.attribute);
        else if (sameName(name, "Expression")) values[i] = textOrNull(r.expression);
        else if (sameName(name, "Flag")) values[i] = r.flag ? Value::integer(*r.flag) : Value();
        else if (sameName(name, "Name1")) values[i] = textOrNull(r.name1);
        else if (sameName(name, "Name2")) values[i] = textOrNull(r.name2);
        else if (sameName(name, "Order")) values[i] = bytesOrNull(r.order);
        else if (sameName(name, "LvExtra")) values[i] = bytesOrNull(r.lvExtra);
    }
    return values;
}

int columnOf(const TableDef& def, std::string_view name) {
    for (size_t i = 0; i < def.columns.size(); ++i)
        if (sameName(def.columns[i].name, name)) return static_cast<int>(i);
    return -1;
}

}  // namespace

Status writeQueryRows(Database& db, int32_t objectId, const std::vector<QueryRow>& rows) {
    auto writer = TableWriter::open(db, kQueriesTable);
    if (!writer.isOk()) return writer.error();
    for (const auto& r : rows) {
        std::vector<Value> values = storedRow((*writer)->table(), objectId, r);
        auto placed = (*writer)->insertRow(values);
        if (!placed.isOk()) return placed.error();
    }
    return Status::ok();
}

Result<int64_t> removeQueryRows(Database& db, int32_t objectId) {
    auto writer = TableWriter::open(db, kQueriesTable);
    if (!writer.isOk()) return writer.error();
    const TableDef& def = (*writer)->table();
    const int idColumn = columnOf(def, "ObjectId");
    if (idColumn < 0) return Error(err::Corrupt, "MSysQueries に ObjectId 列がありません");
    // Collect first: deleting while the cursor walks the same pages would move under it.
    std::vector<RowLocation> doomed;
    TableCursor cursor(db.context(), def);
    while (cursor.next()) {
        const Value& id = cursor.values()[idColumn];
        if (!id.isNull() && id.kind() == ValueKind::Long && id.asLong() == objectId) doomed.push_back(cursor.location());
    }
    if (!cursor.status().isOk()) return cursor.status().error();
    for (const auto& loc : doomed) {
        Status s = (*writer)->deleteRow(loc);
        if (!s.isOk()) return s.error();
    }
    return static_cast<int64_t>(doomed.size());
}

}  // namespace jet
