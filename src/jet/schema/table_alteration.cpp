#include "jet/schema/table_alteration.h"

#include <algorithm>

#include "jet/catalog/database.h"
#include "jet/common/name_compare.h"
#include "jet/pages/usage_map_rows.h"
#include "jet/schema/catalog_writer.h"
#include "jet/schema/column_alteration.h"
#include "jet/schema/column_definition.h"
#include "jet/schema/column_properties.h"
#include "jet/schema/definition_statement.h"
#include "jet/schema/index_definition.h"
#include "jet/schema/relationship_definition.h"
#include "jet/write/table_writer.h"

namespace jet {

namespace {

// A usage map for a new long-value column, beside the table's own, where Access keeps it.
uint32_t mapBesideTable(Database& db, const TableDef& t) {
    return addUsageMapBeside(db.pager(), *db.format().descriptor, db.allocator(), t.usedPagesPointer);
}

// Adds the index of a PRIMARY KEY or UNIQUE constraint, built over the rows there.
void addKeyIndex(Database& db, TableDef& t, const IndexSpec& spec) {
    PlacedIndex placed = addIndexDefinition(t, spec);
    if (placed.newRealIndex) buildNewRealIndex(db, t, placed.realIndexNumber, spec.name);
    writeDefinition(db, t);
}

void addConstraint(Database& db, const std::string& table, const sql::ConstraintDef& c,
                   const std::vector<std::string>& columns) {
    if (c.kind == sql::ConstraintKind::ForeignKey) {
        sql::ConstraintDef withColumns = c;
        withColumns.columns = columns;
        addRelationship(db, table, withColumns);
        return;
    }
    if (c.kind == sql::ConstraintKind::Check) raise(err::NotSupported, "CHECK 制約はまだ実行できません。");
    if (c.kind == sql::ConstraintKind::NotNull) raise(err::NotSupported, "NOT NULL はまだ実行できません。");
    TableDef t = userTableToChange(db, table);
    if (auto spec = keyConstraintIndex(t, c, columns)) addKeyIndex(db, t, *spec);
}

void addColumn(Database& db, const std::string& table, const sql::ColumnDef& declared) {
    TableDef t = userTableToChange(db, table);
    raiseIfFailed(checkObjectName(declared.name, db.codec()));
    if (t.findColumn(declared.name) >= 0)
        raise(err::DuplicateObject, "フィールド '" + declared.name + "' は既にテーブル '" + t.name + "' にあります。");
    auto properties = declaredProperties(declared);
    if (properties && properties->required && t.rowCount > 0)
        raise(err::Integrity, "テーブル '" + t.name + "' にはレコードがあるため、NOT NULL のフィールド '" + declared.name +
                                  "' は追加できません。");
    auto column = columnFromDeclaration(declared, db.format());
    if (!column.isOk()) raise(column.error());
    std::vector<ColumnDef> added{*column};
    layOutColumns(added, t);
    const ColumnDef& c = added.front();
    if (c.isLongValue()) t.longValueMaps.push_back(LongValueColumnMaps{c.number, mapBesideTable(db, t), mapBesideTable(db, t)});
    t.maxColumns = uint16_t(c.number + 1);
    t.columns.push_back(c);
    writeDefinition(db, t);
    if (properties) setColumnProperties(db, t.name, {*properties});
    for (const auto& constraint : declared.constraints)
        if (constraint.kind != sql::ConstraintKind::NotNull) addConstraint(db, t.name, constraint, {declared.name});
}

void dropColumn(Database& db, const std::string& table, const std::string& name) {
    TableDef t = userTableToChange(db, table);
    int at = t.findColumn(name);
    if (at < 0) raise(err::NoSuchTable, "フィールド '" + name + "' がテーブル '" + t.name + "' にありません。");
    if (t.columns.size() == 1) raise(err::SyntaxError, "テーブル '" + t.name + "' の最後のフィールドは削除できません。");
    const ColumnDef column = t.columns[size_t(at)];
    for (const auto& ix : t.logicalIndexes)
        for (const auto& ic : ix.columns)
            if (ic.columnNumber == column.number)
                raise(err::Integrity, "フィールド '" + column.name + "' はインデックス '" + ix.name +
                                          "' の一部なので削除できません。先にインデックスを削除してください。");
    if (column.isLongValue()) {
        // Long values the rows still point to would stay behind unreachable: let them go first.
        auto writer = TableWriter::open(db, t.name);
        if (!writer.isOk()) raise(writer.error());
        std::vector<std::pair<RowLocation, std::vector<Value>>> holders;
        {
            TableCursor cursor = db.openCursor(t);
            while (cursor.next())
                if (!cursor.values()[size_t(at)].isNull()) holders.emplace_back(cursor.location(), cursor.values());
            raiseIfFailed(cursor.status());
        }
        for (auto& [loc, values] : holders) {
            values[size_t(at)] = Value::null();
            raiseIfFailed((*writer)->updateRow(loc, values).status());
        }
        t = userTableToChange(db, table);
        auto maps = std::find_if(t.longValueMaps.begin(), t.longValueMaps.end(),
                                 [&](const LongValueColumnMaps& m) { return m.columnNumber == column.number; });
        if (maps != t.longValueMaps.end()) {
            removeUsageMaps(db.pager(), *db.format().descriptor, db.allocator(),
                            {maps->usedPagesPointer, maps->freePagesPointer});
            t.longValueMaps.erase(maps);
        }
    }
    t.columns.erase(t.columns.begin() + t.findColumn(name));
    writeDefinition(db, t);
    removeColumnProperties(db, t.name, column.name);
}

// The relationships whose referenced side stands on the same real index as `ix`.
std::vector<std::string> relationshipsOver(Database& db, const TableDef& t, const LogicalIndex& ix) {
    std::vector<std::string> names;
    for (const auto& other : t.logicalIndexes) {
        if (!other.foreignKey || other.foreignKey->relatedTableType != 1 || other.realIndexNumber != ix.realIndexNumber)
            continue;
        const CatalogEntry* child = nullptr;
        for (const auto& e : db.catalog().entries())
            if (e.isTable() && e.tdefPage() == other.foreignKey->relatedTablePage) child = &e;
        if (!child) continue;
        auto childDef = db.tableDef(child->name);
        if (!childDef.isOk()) continue;
        for (const auto& c : childDef->logicalIndexes)
            if (c.number == other.foreignKey->relatedIndexNumber) names.push_back(c.name);
    }
    return names;
}

void dropConstraint(Database& db, const std::string& table, const std::string& name, bool cascade) {
    if (dropRelationship(db, name)) return;
    TableDef t = userTableToChange(db, table);
    const LogicalIndex* ix = findLogicalIndex(t, name);
    if (!ix) raise(err::NoSuchTable, "制約 '" + name + "' がテーブル '" + t.name + "' にありません。");
    if (ix->isForeignKey()) raise(err::Integrity, "インデックス '" + name + "' はリレーションシップが使っています。");
    for (const auto& relationship : relationshipsOver(db, t, *ix)) {
        if (!cascade)
            raise(err::Integrity, "インデックス '" + name + "' はリレーションシップ '" + relationship +
                                      "' で使われているため削除できません。");
        dropRelationship(db, relationship);
    }
    t = userTableToChange(db, table);
    removeIndexDefinition(db, t, name);
    writeDefinition(db, t);
}

}  // namespace

Status alterTable(Database& db, const sql::AlterTableStmt& statement) {
    return runDefinition(db, [&] {
        return guarded([&] {
            switch (statement.action) {
            case sql::AlterAction::AddColumn: addColumn(db, statement.table, statement.column); break;
            case sql::AlterAction::DropColumn: dropColumn(db, statement.table, statement.name); break;
            case sql::AlterAction::AddConstraint:
                addConstraint(db, statement.table, statement.constraint, statement.constraint.columns);
                break;
            case sql::AlterAction::DropConstraint:
                dropConstraint(db, statement.table, statement.name, statement.cascade);
                break;
            case sql::AlterAction::AlterColumn: alterColumn(db, statement.table, statement.column); break;
            }
            return true;
        }).status();
    });
}

}  // namespace jet
