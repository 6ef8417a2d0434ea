#include "jet/schema/column_alteration.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/common/cancellation.h"
#include "jet/expr/conversions.h"
#include "jet/pages/usage_map_rows.h"
#include "jet/schema/column_definition.h"
#include "jet/schema/column_properties.h"
#include "jet/schema/definition_statement.h"
#include "jet/schema/index_definition.h"
#include "jet/write/row_rules.h"
#include "jet/write/row_rules_errors.h"
#include "jet/write/table_writer.h"

namespace jet {

namespace {

// Jet counts every column a table ever had, dropped ones too, against this limit.
constexpr uint16_t kMaxColumnNumbers = 255;
constexpr size_t kShownValueCharacters = 40;

bool usesColumn(const std::vector<IndexColumn>& columns, uint16_t number) {
    return std::any_of(columns.begin(), columns.end(), [&](const IndexColumn& c) { return c.columnNumber == number; });
}

int positionOf(const TableDef& t, uint16_t number) {
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].number == number) return int(i);
    return -1;
}

// What Jet refuses before any row is touched.
void refuseUnchangeable(const TableDef& t, const ColumnDef& old, const ColumnDef& changed) {
    for (const auto& ix : t.logicalIndexes) {
        if (!usesColumn(ix.columns, old.number)) continue;
        if (ix.isForeignKey())
            raise(err::Integrity, "フィールド '" + old.name +
                                      "' は 1 つ以上のリレーションシップの一部なので、データ型またはサイズを変更できません。"
                                      "先にリレーションシップを削除してください。");
        if (changed.isLongValue())
            raise(err::Integrity, "フィールド '" + old.name + "' はインデックス '" + ix.name +
                                      "' の一部なので、メモ型や OLE オブジェクト型には変更できません。");
    }
    if (changed.isAutoNumber() && t.rowCount > 0)
        raise(err::Integrity, "テーブル '" + t.name + "' にはレコードがあるため、フィールド '" + old.name +
                                  "' をオートナンバー型に変更できません。");
}

std::string shownValue(const Value& v) {
    if (v.isNull()) return "Null";
    if (v.kind() == ValueKind::Binary) return "(" + std::to_string(v.asBinary().size()) + " バイトのバイナリ)";
    auto shown = guarded([&] { return sql::toText(v); });
    std::string text = shown.isOk() ? *shown : "?";
    size_t characters = 0, cut = 0;
    for (; cut < text.size(); ++cut) {
        if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 && characters++ == kShownValueCharacters) break;
    }
    return "'" + (cut < text.size() ? text.substr(0, cut) + "…" : text) + "'";
}

// Jet's refusal for one value, with the row and the value it stopped at.
[[noreturn]] void refuseValue(const Error& why, const ColumnDef& column, size_t rowNumber, const Value& value) {
    raise(why.number, why.description + "（フィールド '" + column.name + "' の " + std::to_string(rowNumber) +
                          " 番目のレコードの値 " + shownValue(value) + "）");
}

// Every row's values with the changed column holding the old one's value converted. An old memo
// or OLE column is emptied, so that its long values go; any other keeps its value, which the
// indexes over it hold until they move to the changed column. Refuses the first value that does
// not convert.
std::vector<std::pair<RowLocation, std::vector<Value>>> convertedRows(Database& db, const TableDef& t, int oldAt,
                                                                     int newAt, bool required) {
    const ColumnDef& target = t.columns[size_t(newAt)];
    std::vector<std::pair<RowLocation, std::vector<Value>>> rows;
    TableCursor cursor = db.openCursor(t);
    while (cursor.next()) {
        checkCancelled();
        std::vector<Value> values = cursor.values();
        const Value& old = values[size_t(oldAt)];
        auto converted = toColumnValue(old, target, db.codec());
        if (!converted.isOk()) refuseValue(converted.error(), target, rows.size() + 1, old);
        if (required && converted->isNull())
            refuseValue(ruleError(RuleError::RequiredField, {t.name + "." + target.name}), target, rows.size() + 1, old);
        values[size_t(newAt)] = std::move(*converted);
        if (t.columns[size_t(oldAt)].isLongValue()) values[size_t(oldAt)] = Value::null();
        rows.emplace_back(cursor.location(), std::move(values));
    }
    raiseIfFailed(cursor.status());
    return rows;
}

// Index keys stay as they are only when the column keeps its type and sort order.
bool sameKeys(const ColumnDef& a, const ColumnDef& b) {
    return a.type == b.type && a.sortOrder == b.sortOrder && a.precision == b.precision && a.scale == b.scale;
}

// The indexes over the old column stand on the new one; the old column and its long-value maps
// go. Returns the real indexes whose keys must be built again.
std::vector<int> retireOldColumn(Database& db, TableDef& t, const ColumnDef& old, const ColumnDef& changed) {
    std::vector<int> rebuild;
    for (auto& r : t.realIndexes) {
        if (!usesColumn(r.columns, old.number)) continue;
        for (auto& c : r.columns)
            if (c.columnNumber == old.number) c.columnNumber = changed.number;
        if (!sameKeys(old, changed)) rebuild.push_back(r.number);
    }
    for (auto& ix : t.logicalIndexes) ix.columns = t.realIndexes[size_t(ix.realIndexNumber)].columns;
    auto maps = std::find_if(t.longValueMaps.begin(), t.longValueMaps.end(),
                             [&](const LongValueColumnMaps& m) { return m.columnNumber == old.number; });
    if (maps != t.longValueMaps.end()) {
        removeUsageMaps(db.pager(), *db.format().descriptor, db.allocator(),
                        {maps->usedPagesPointer, maps->freePagesPointer});
        t.longValueMaps.erase(maps);
    }
    t.columns.erase(t.columns.begin() + positionOf(t, old.number));
    return rebuild;
}

}  // namespace

void alterColumn(Database& db, const std::string& table, const sql::ColumnDef& declared) {
    TableDef t = userTableToChange(db, table);
    int at = t.findColumn(declared.name);
    if (at < 0) raise(err::NoSuchTable, "フィールド '" + declared.name + "' がテーブル '" + t.name + "' にありません。");
    const ColumnDef old = t.columns[size_t(at)];
    auto declaredColumn = columnFromDeclaration(declared, db.format());
    if (!declaredColumn.isOk()) raise(declaredColumn.error());
    refuseUnchangeable(t, old, *declaredColumn);
    auto properties = declaredProperties(declared);
    for (const auto& constraint : declared.constraints)
        if (constraint.kind != sql::ConstraintKind::NotNull)
            raise(err::SyntaxError, "ALTER COLUMN ではフィールド '" + declared.name +
                                        "' に制約を付けられません。ADD CONSTRAINT を使ってください。");

    // The new column: numbered after every column the table ever had, shown where the old one is.
    std::vector<ColumnDef> added{*declaredColumn};
    layOutColumns(added, t);
    ColumnDef changed = added.front();
    if (changed.number >= kMaxColumnNumbers)
        raise(err::Generic, "定義されているフィールドが多すぎます。テーブル '" + t.name +
                                "' は、最適化すると再びフィールドを変更できるようになります。");
    changed.name = old.name;
    changed.displayIndex = old.displayIndex;
    if (changed.isLongValue()) {
        const FormatDescriptor& f = *db.format().descriptor;
        uint32_t used = addUsageMapBeside(db.pager(), f, db.allocator(), t.usedPagesPointer);
        uint32_t free = addUsageMapBeside(db.pager(), f, db.allocator(), t.usedPagesPointer);
        t.longValueMaps.push_back(LongValueColumnMaps{changed.number, used, free});
    }
    t.maxColumns = uint16_t(changed.number + 1);
    t.columns.push_back(changed);
    writeDefinition(db, t);

    if (t.rowCount > 0) {
        t = userTableToChange(db, table);
        auto rows = convertedRows(db, t, positionOf(t, old.number), positionOf(t, changed.number),
                                  properties && properties->required);
        auto writer = TableWriter::open(db, t.name);
        if (!writer.isOk()) raise(writer.error());
        for (auto& [loc, values] : rows) {
            checkCancelled();
            raiseIfFailed((*writer)->updateRow(loc, values).status());
        }
    }

    t = userTableToChange(db, table);
    std::vector<int> rebuild = retireOldColumn(db, t, old, changed);
    writeDefinition(db, t);
    if (!rebuild.empty()) {
        t = userTableToChange(db, table);  // index columns found at their new positions
        for (int real : rebuild) {
            auto named = std::find_if(t.logicalIndexes.begin(), t.logicalIndexes.end(),
                                      [&](const LogicalIndex& ix) { return ix.realIndexNumber == real; });
            rebuildRealIndex(db, t, real, named != t.logicalIndexes.end() ? named->name : old.name);
        }
        writeDefinition(db, t);
    }
    if (properties) setColumnProperties(db, t.name, {*properties});
}

}  // namespace jet
