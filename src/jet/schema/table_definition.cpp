#include "jet/schema/table_definition.h"

#include <algorithm>

#include "jet/catalog/database.h"
#include "jet/catalog/relationship_source.h"
#include "jet/common/name_compare.h"
#include "jet/pages/usage_map_rows.h"
#include "jet/schema/catalog_writer.h"
#include "jet/schema/column_definition.h"
#include "jet/schema/column_properties.h"
#include "jet/schema/definition_statement.h"
#include "jet/schema/index_definition.h"
#include "jet/schema/relationship_definition.h"
#include "jet/write/table_writer.h"

namespace jet {

namespace {

constexpr uint8_t kUserTableType = 0x4E;

uint32_t allocatePage(Database& db) {
    auto page = db.allocator().allocate();
    if (!page.isOk()) raise(page.error());
    return *page;
}

void releasePage(Database& db, uint32_t page) { raiseIfFailed(db.allocator().release(page)); }

std::string indexNameOn(const TableDef& t, int realIndexNumber) {
    for (const auto& ix : t.logicalIndexes)
        if (ix.realIndexNumber == realIndexNumber) return ix.name;
    return t.name;
}

std::vector<IndexSpec> keyConstraints(const TableDef& t, const sql::CreateTableStmt& statement) {
    std::vector<IndexSpec> specs;
    auto add = [&](const sql::ConstraintDef& c, const std::vector<std::string>& columns) {
        if (auto spec = keyConstraintIndex(t, c, columns)) specs.push_back(std::move(*spec));
    };
    for (const auto& column : statement.columns)
        for (const auto& c : column.constraints) add(c, {column.name});
    for (const auto& c : statement.constraints) add(c, c.columns);
    return specs;
}

void refuseUnsupportedConstraints(const sql::CreateTableStmt& statement) {
    auto check = [](const sql::ConstraintDef& c) {
        if (c.kind == sql::ConstraintKind::Check) raise(err::NotSupported, "CHECK 制約はまだ実行できません。");
    };
    for (const auto& column : statement.columns)
        for (const auto& c : column.constraints) check(c);
    for (const auto& c : statement.constraints) check(c);
}

// The relationships the statement declares, each with its referencing columns.
std::vector<sql::ConstraintDef> foreignKeys(const sql::CreateTableStmt& statement) {
    std::vector<sql::ConstraintDef> out;
    for (const auto& column : statement.columns)
        for (const auto& c : column.constraints)
            if (c.kind == sql::ConstraintKind::ForeignKey) {
                out.push_back(c);
                out.back().columns = {column.name};
            }
    for (const auto& c : statement.constraints)
        if (c.kind == sql::ConstraintKind::ForeignKey) out.push_back(c);
    return out;
}

TableDef definitionFor(Database& db, const sql::CreateTableStmt& statement) {
    TableDef t;
    t.name = statement.name;
    t.tableType = kUserTableType;
    std::vector<ColumnDef> columns;
    for (const auto& declared : statement.columns) {
        raiseIfFailed(checkObjectName(declared.name, db.codec()));
        for (const auto& other : columns)
            if (sameName(other.name, declared.name))
                raise(err::SyntaxError, "フィールド '" + declared.name + "' がテーブル '" + t.name + "' に 2 回定義されています。");
        auto column = columnFromDeclaration(declared, db.format());
        if (!column.isOk()) raise(column.error());
        columns.push_back(std::move(*column));
    }
    if (columns.empty()) raise(err::SyntaxError, "テーブル '" + t.name + "' にはフィールドが 1 つ以上必要です。");
    layOutColumns(columns, t);
    t.columns = std::move(columns);
    t.maxColumns = uint16_t(t.columns.size());
    t.varColumnCount = uint16_t(std::count_if(t.columns.begin(), t.columns.end(), [](const ColumnDef& c) { return !c.isFixed(); }));
    return t;
}

}  // namespace

void writeNewTable(Database& db, TableDef& t, NewCatalogObject entry) {
    t.tdefPage = allocatePage(db);
    t.tdefPages = {t.tdefPage};
    size_t longValueColumns = size_t(std::count_if(t.columns.begin(), t.columns.end(),
                                                   [](const ColumnDef& c) { return c.isLongValue(); }));
    // Access's order on the map page: the table's two maps, two per long-value column, then
    // one per index.
    auto maps = createEmptyUsageMaps(db.pager(), *db.format().descriptor, db.allocator(), 2 + 2 * longValueColumns);
    size_t next = 0;
    t.usedPagesPointer = maps[next++];
    t.freePagesPointer = maps[next++];
    for (const auto& c : t.columns)
        if (c.isLongValue()) {
            uint32_t used = maps[next++];
            t.longValueMaps.push_back(LongValueColumnMaps{c.number, used, maps[next++]});
        }
    for (const auto& r : t.realIndexes) buildNewRealIndex(db, t, r.number, indexNameOn(t, r.number));
    writeDefinition(db, t);
    entry.id = static_cast<int32_t>(t.tdefPage);
    raiseIfFailed(CatalogWriter(db).add(entry).status());
}

Status createTable(Database& db, const sql::CreateTableStmt& statement) {
    return runDefinition(db, [&] {
        return guarded([&] {
            raiseIfFailed(checkObjectName(statement.name, db.codec()));
            if (db.catalog().find(statement.name))
                raise(err::DuplicateObject, "テーブル '" + statement.name + "' は既に存在します。");
            refuseUnsupportedConstraints(statement);
            TableDef t = definitionFor(db, statement);
            for (const auto& spec : keyConstraints(t, statement)) addIndexDefinition(t, spec);
            writeNewTable(db, t, {.name = t.name, .type = object_type::Table});
            std::vector<DeclaredColumnProperties> properties;
            for (const auto& column : statement.columns)
                if (auto declared = declaredProperties(column)) properties.push_back(std::move(*declared));
            setColumnProperties(db, t.name, properties);
            for (const auto& fk : foreignKeys(statement)) addRelationship(db, t.name, fk);
            return true;
        }).status();
    });
}

namespace {

void refuseRelatedTable(Database& db, const TableDef& t) {
    auto relationships = readRelationships(db.context(), db.catalog());
    if (!relationships.isOk()) raise(relationships.error());
    for (const auto& r : *relationships)
        if (sameName(r.foreignTable, t.name) || sameName(r.primaryTable, t.name))
            raise(err::Integrity, "テーブル '" + t.name + "' はリレーションシップ '" + r.name +
                                      "' に含まれているため削除できません。先にリレーションシップを削除してください。");
}

}  // namespace

Status dropTable(Database& db, const std::string& name) {
    return runDefinition(db, [&] {
        return guarded([&] {
            const CatalogEntry* entry = db.catalog().find(name, object_type::Table);
            if (!entry) {
                if (const CatalogEntry* linked = db.catalog().find(name); linked && linked->isLinkedTable()) {
                    int32_t id = linked->id;
                    raiseIfFailed(CatalogWriter(db).remove(id));
                    return true;
                }
                raise(err::NoSuchTable, "テーブル '" + name + "' が見つかりません。");
            }
            if (entry->isSystem()) raise(err::NotSupported, "システム テーブル '" + entry->name + "' は削除できません。");
            int32_t id = entry->id;
            auto def = db.tableDef(entry->name);
            if (!def.isOk()) raise(def.error());
            TableDef t = *def;
            refuseRelatedTable(db, t);

            {
                auto writer = TableWriter::open(db, t.name);
                if (!writer.isOk()) raise(writer.error());
                raiseIfFailed((*writer)->releaseAllPages());
            }
            std::vector<uint32_t> maps = {t.usedPagesPointer, t.freePagesPointer};
            for (const auto& r : t.realIndexes) maps.push_back(r.usedPagesPointer);
            for (const auto& lv : t.longValueMaps) maps.push_back(lv.usedPagesPointer), maps.push_back(lv.freePagesPointer);
            removeUsageMaps(db.pager(), *db.format().descriptor, db.allocator(), maps);
            for (uint32_t page : t.tdefPages) releasePage(db, page);
            raiseIfFailed(CatalogWriter(db).remove(id));
            return true;
        }).status();
    });
}

}  // namespace jet
