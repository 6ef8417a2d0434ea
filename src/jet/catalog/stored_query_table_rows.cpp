/*
 * Loads a whole system table into memory through its table definition and a row cursor, keeping
 * column names beside the values so callers find columns by name. The cell readers then turn one
 * value into text, integer or bytes. They treat a missing column, Null or a value of another kind
 * as absent.
 */
#include "jet/catalog/stored_query_table_rows.h"

#include "jet/common/name_compare.h"
#include "jet/tabledef/tdef_reader.h"
#include "jet/rows/table_cursor.h"

namespace jet {

int SystemTableRows::column(std::string_view name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (sameName(columns[i], name)) return static_cast<int>(i);
    return -1;
}

Result<SystemTableRows> readSystemTableRows(const FileContext& ctx, const Catalog& catalog, std::string_view table) {
    const CatalogEntry* entry = catalog.find(table, object_type::Table);
    if (!entry) return SystemTableRows{};
    return guarded([&]() -> SystemTableRows {
        TableDef def = readTableDef(ctx.pager, ctx.format, ctx.codec, entry->tdefPage(), entry->name);
        SystemTableRows out;
        for (const auto& c : def.columns) out.columns.push_back(c.name);
        TableCursor cursor(ctx, def);
        while (cursor.next()) out.rows.push_back(cursor.values());
        // next() returning false need not mean the end was reached. Checking the status turns a
        // failed read into an error rather than a shorter table.
        raiseIfFailed(cursor.status());
        return out;
    });
}

static const Value* cell(const std::vector<Value>& row, int column) {
    if (column < 0 || static_cast<size_t>(column) >= row.size() || row[column].isNull()) return nullptr;
    return &row[column];
}

std::string cellText(const std::vector<Value>& row, int column) {
    const Value* v = cell(row, column);
    return v && v->kind() == ValueKind::Text ? v->asText() : std::string();
}

std::optional<int64_t> cellInteger(const std::vector<Value>& row, int column) {
    const Value* v = cell(row, column);
    if (!v) return std::nullopt;
    switch (v->kind()) {
        case ValueKind::Byte: return v->asByte();
        case ValueKind::Integer: return v->asInteger();
        case ValueKind::Long: return v->asLong();
        // A Boolean reads as -1 for true and 0 for false, the integer values Access uses for Yes
        // and No.
        case ValueKind::Boolean: return v->asBoolean() ? -1 : 0;
        default: return std::nullopt;
    }
}

Bytes cellBytes(const std::vector<Value>& row, int column) {
    const Value* v = cell(row, column);
    return v && v->kind() == ValueKind::Binary ? v->asBinary() : Bytes();
}

}  // namespace jet
