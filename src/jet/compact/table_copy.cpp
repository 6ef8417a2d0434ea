#include "jet/compact/table_copy.h"

#include <algorithm>

#include "jet/catalog/database.h"
#include "jet/catalog/lvprop_source.h"
#include "jet/common/cancellation.h"
#include "jet/compact/column_conversion.h"
#include "jet/schema/column_definition.h"
#include "jet/schema/definition_statement.h"
#include "jet/schema/index_definition.h"
#include "jet/schema/table_definition.h"

namespace jet {

namespace {

constexpr uint8_t kUserTableType = 0x4E;

Bytes convertedProperties(Database& source, Database& target, const CatalogEntry& entry) {
    if (entry.lvProp.empty() || source.format().version == target.format().version) return entry.lvProp;
    auto map = readObjectProperties(entry, source.codec());
    if (!map.isOk()) raise(map.error());
    auto blob = encodeObjectProperties(*map, target.format().version, target.codec());
    if (!blob.isOk()) raise(blob.error());
    return *blob;
}

IndexColumn columnOfCopy(const TableDef& copy, const TableDef& table, const IndexColumn& c, const std::string& index) {
    if (c.columnIndex < 0 || size_t(c.columnIndex) >= copy.columns.size())
        raise(err::Corrupt, "インデックス '" + index + "' のフィールドがテーブル '" + table.name + "' にありません。");
    return IndexColumn{copy.columns[size_t(c.columnIndex)].number, c.columnIndex, c.ascending};
}

int32_t newLogicalNumber(const CopiedTables& copied, uint32_t sourcePage, int32_t number) {
    auto numbers = copied.logicalNumbers.find(sourcePage);
    if (numbers == copied.logicalNumbers.end()) return -1;
    auto at = std::lower_bound(numbers->second.begin(), numbers->second.end(), number);
    if (at == numbers->second.end() || *at != number) return -1;
    return int32_t(at - numbers->second.begin());
}

ForeignKeyInfo foreignKeyOfCopy(const ForeignKeyInfo& fk, const CopiedTables& copied, const TableDef& table,
                                const std::string& index) {
    auto page = copied.targetPage.find(fk.relatedTablePage);
    int32_t number = newLogicalNumber(copied, fk.relatedTablePage, fk.relatedIndexNumber);
    if (page == copied.targetPage.end() || (fk.relatedIndexNumber >= 0 && number < 0))
        raise(err::Corrupt, "テーブル '" + table.name + "' のインデックス '" + index + "' の参照先がありません。");
    ForeignKeyInfo out = fk;
    out.relatedTablePage = page->second;
    out.relatedIndexNumber = fk.relatedIndexNumber >= 0 ? number : -1;
    return out;
}

// Access's order of a table's logical indexes is not always the one a new index is given its place
// by; the copy keeps the original's.
void keepOrderOf(const TableDef& original, TableDef& copy) {
    auto position = [&](const LogicalIndex& ix) {
        for (size_t i = 0; i < original.logicalIndexes.size(); ++i)
            if (original.logicalIndexes[i].name == ix.name) return i;
        return original.logicalIndexes.size();
    };
    std::stable_sort(copy.logicalIndexes.begin(), copy.logicalIndexes.end(),
                     [&](const LogicalIndex& a, const LogicalIndex& b) { return position(a) < position(b); });
}

}  // namespace

uint32_t copyTableDefinition(Database& source, Database& target, const CatalogEntry& entry, const TableDef& table) {
    uint32_t page = 0;
    raiseIfFailed(runDefinition(target, [&] {
        return guarded([&] {
            TableDef t;
            t.name = table.name;
            // Access's own tables stay system tables.
            t.tableType = table.tableType ? table.tableType : kUserTableType;
            std::vector<ColumnDef> columns;
            for (const auto& c : table.columns)
                columns.push_back(convertedColumn(c, source.format(), target.format(), table.name));
            layOutColumns(columns, t);
            t.columns = std::move(columns);
            t.maxColumns = uint16_t(t.columns.size());
            t.varColumnCount = uint16_t(
                std::count_if(t.columns.begin(), t.columns.end(), [](const ColumnDef& c) { return !c.isFixed(); }));
            writeNewTable(target, t,
                          {.name = entry.name, .type = object_type::Table, .flags = entry.flags,
                           .lvProp = convertedProperties(source, target, entry), .dateCreate = entry.dateCreate,
                           .dateUpdate = entry.dateUpdate});
            page = t.tdefPage;
            return true;
        }).status();
    }));
    return page;
}

void copyTableIndexes(Database& target, const TableDef& table, const CopiedTables& copied) {
    raiseIfFailed(runDefinition(target, [&] {
        return guarded([&] {
            auto def = target.tableDef(table.name);
            if (!def.isOk()) raise(def.error());
            TableDef t = *def;
            // A copy never hands out a number the original had given already.
            t.nextAutoNumber = std::max(t.nextAutoNumber, table.nextAutoNumber);
            std::vector<const LogicalIndex*> byNumber;
            for (const auto& ix : table.logicalIndexes) byNumber.push_back(&ix);
            std::sort(byNumber.begin(), byNumber.end(),
                      [](const LogicalIndex* a, const LogicalIndex* b) { return a->number < b->number; });
            std::vector<PlacedIndex> placed;
            for (const LogicalIndex* ix : byNumber) {
                IndexSpec spec{ix->name, {}, ix->type, ix->flags, std::nullopt};
                for (const auto& c : ix->columns) spec.columns.push_back(columnOfCopy(t, table, c, ix->name));
                if (ix->foreignKey) spec.foreignKey = foreignKeyOfCopy(*ix->foreignKey, copied, table, ix->name);
                placed.push_back(addIndexDefinition(t, spec));
            }
            // An index added later may have moved an earlier one's real index: found by name.
            for (size_t i = 0; i < placed.size(); ++i)
                if (placed[i].newRealIndex) {
                    checkCancelled();
                    buildNewRealIndex(target, t, findLogicalIndex(t, byNumber[i]->name)->realIndexNumber,
                                      byNumber[i]->name);
                }
            keepOrderOf(table, t);
            writeDefinition(target, t);
            return true;
        }).status();
    }));
}

}  // namespace jet
