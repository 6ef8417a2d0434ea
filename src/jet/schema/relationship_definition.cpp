#include "jet/schema/relationship_definition.h"

#include <algorithm>

#include "jet/catalog/database.h"
#include "jet/catalog/relationship.h"
#include "jet/catalog/relationship_source.h"
#include "jet/common/name_compare.h"
#include "jet/schema/catalog_writer.h"
#include "jet/schema/index_definition.h"
#include "jet/schema/definition_statement.h"
#include "jet/write/foreign_keys.h"
#include "jet/write/table_writer.h"

namespace jet {

namespace {

constexpr const char* kRelationshipsTable = "MSysRelationships";
constexpr uint8_t kReferencedSide = 1, kReferencingSide = 2;

TableDef definitionOf(Database& db, const std::string& name) {
    const CatalogEntry* e = db.catalog().find(name, object_type::Table);
    if (!e) raise(err::NoSuchTable, "テーブル '" + name + "' が見つかりません。");
    auto def = db.tableDef(e->name);
    if (!def.isOk()) raise(def.error());
    return *def;
}

std::vector<Relationship> relationshipsOf(Database& db) {
    auto all = readRelationships(db.context(), db.catalog());
    if (!all.isOk()) raise(all.error());
    return *all;
}

bool relationshipExists(Database& db, const std::string& name) {
    for (const auto& r : relationshipsOf(db))
        if (sameName(r.name, name)) return true;
    return CatalogWriter(db).find(name, object_type::Relationship).has_value();
}

std::string columnList(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The referenced table's unique real index over exactly these columns, in this order.
const RealIndex* uniqueIndexOver(const TableDef& t, const std::vector<IndexColumn>& columns) {
    for (const auto& r : t.realIndexes) {
        if (!r.isUnique() || r.columns.size() != columns.size()) continue;
        bool same = true;
        for (size_t i = 0; i < columns.size(); ++i) same = same && r.columns[i].columnNumber == columns[i].columnNumber;
        if (same) return &r;
    }
    return nullptr;
}

bool typesPair(const ColumnDef& a, const ColumnDef& b) {
    if (a.type == b.type) return true;
    return isTextType(a.type) && isTextType(b.type) && a.type != ColumnType::Memo && b.type != ColumnType::Memo;
}

// Access names the referenced side's index ".r" and a letter.
std::string hiddenIndexName(const TableDef& t) {
    for (char c = 'A'; c <= 'Z'; ++c)
        if (!findLogicalIndex(t, std::string(".r") + c)) return std::string(".r") + c;
    for (int n = 1;; ++n)
        if (!findLogicalIndex(t, ".r" + std::to_string(n))) return ".r" + std::to_string(n);
}

void refuseOrphanRows(Database& db, const TableDef& child, const std::vector<size_t>& childPositions,
                      const TableDef& parent, const std::vector<size_t>& parentPositions, const std::string& name) {
    TableCursor cursor = db.openCursor(child);
    while (cursor.next()) {
        std::vector<Value> key = keyOf(cursor.values(), childPositions);
        if (key.empty()) continue;
        auto found = rowWithKeyExists(db, parent, parentPositions, key);
        if (!found.isOk()) raise(found.error());
        if (!*found)
            raise(err::Integrity, "テーブル '" + child.name + "' にテーブル '" + parent.name +
                                      "' の対応するレコードがないレコードがあるため、リレーションシップ '" + name +
                                      "' を作成できません。");
    }
    raiseIfFailed(cursor.status());
}

std::vector<size_t> positionsOf(const std::vector<IndexColumn>& columns) {
    std::vector<size_t> out;
    for (const auto& c : columns) out.push_back(size_t(c.columnIndex));
    return out;
}

std::unique_ptr<TableWriter> relationshipsWriter(Database& db) {
    auto w = TableWriter::open(db, kRelationshipsTable);
    if (!w.isOk()) raise(w.error());
    return std::move(*w);
}

}  // namespace

void addRelationship(Database& db, const std::string& table, const sql::ConstraintDef& constraint) {
    TableDef child = definitionOf(db, table);
    bool self = sameName(constraint.refTable, child.name);
    TableDef other = self ? TableDef{} : definitionOf(db, constraint.refTable);
    TableDef& parent = self ? child : other;

    std::vector<std::string> parentNames = constraint.refColumns;
    if (parentNames.empty()) {
        const LogicalIndex* pk = parent.primaryKey();
        if (!pk) raise(err::SyntaxError, "参照先のテーブル '" + parent.name + "' に主キーがありません。");
        for (const auto& c : pk->columns) parentNames.push_back(parent.columns[size_t(c.columnIndex)].name);
    }
    std::string name = !constraint.name.empty() ? constraint.name : parent.name + child.name;
    if (relationshipExists(db, name)) raise(err::DuplicateObject, "リレーションシップ '" + name + "' は既に存在します。");
    auto childColumns = indexColumnsFor(child, constraint.columns, name);
    auto parentColumns = indexColumnsFor(parent, parentNames, name);
    if (childColumns.size() != parentColumns.size())
        raise(err::SyntaxError, "リレーションシップ '" + name + "' のフィールドの数が参照先と一致しません。");
    for (size_t i = 0; i < childColumns.size(); ++i) {
        const ColumnDef& a = child.columns[size_t(childColumns[i].columnIndex)];
        const ColumnDef& b = parent.columns[size_t(parentColumns[i].columnIndex)];
        if (!typesPair(a, b))
            raise(err::SyntaxError, "リレーションシップ '" + name + "' のフィールド '" + a.name + "' と '" + b.name +
                                        "' のデータ型が一致しません。");
    }
    const RealIndex* key = uniqueIndexOver(parent, parentColumns);
    if (!key)
        raise(err::SyntaxError, "参照先のテーブル '" + parent.name + "' には、フィールド (" + columnList(parentNames) +
                                    ") の主キーまたは一意インデックスがありません。");
    refuseOrphanRows(db, child, positionsOf(childColumns), parent, positionsOf(parentColumns), name);
    const RealIndex keyCopy = *key;  // adding indexes below may move the table's index list

    // Each side names the other's entry by number. Numbers an index statement moves are carried
    // over to the partner tables when a side is written, so each side is written, and read again,
    // in turn; an entry not yet on disk names nothing (-1) until its partner exists.
    ForeignKeyInfo referencing{kReferencingSide, -1, parent.tdefPage, constraint.cascadeUpdate, constraint.cascadeDelete};
    PlacedIndex childPlaced = addIndexDefinition(child, IndexSpec{name, childColumns, index_type::ForeignKey, 0, referencing});
    if (childPlaced.newRealIndex) buildNewRealIndex(db, child, childPlaced.realIndexNumber, name);
    std::string hidden;
    auto addReferencedSide = [&](TableDef& t) {
        ForeignKeyInfo referenced{kReferencedSide, findLogicalIndex(child, name)->number, child.tdefPage,
                                  constraint.cascadeUpdate, constraint.cascadeDelete};
        hidden = hiddenIndexName(t);
        addIndexDefinition(t, IndexSpec{hidden, keyCopy.columns, index_type::ForeignKey, keyCopy.flags, referenced});
    };
    if (self) {
        addReferencedSide(child);
    } else {
        writeDefinition(db, child);
        parent = definitionOf(db, constraint.refTable);
        addReferencedSide(parent);
        writeDefinition(db, parent);
        child = definitionOf(db, table);
    }
    findLogicalIndex(child, name)->foreignKey->relatedIndexNumber = findLogicalIndex(parent, hidden)->number;
    writeDefinition(db, child);

    uint32_t attributes = (constraint.cascadeUpdate ? relation_attr::UpdateCascade : 0) |
                          (constraint.cascadeDelete ? relation_attr::DeleteCascade : 0);
    std::vector<RelationshipRow> rows;
    for (size_t i = 0; i < childColumns.size(); ++i)
        rows.push_back(RelationshipRow{name, attributes, int32_t(childColumns.size()), int32_t(i), child.name,
                                       child.columns[size_t(childColumns[i].columnIndex)].name, parent.name,
                                       parent.columns[size_t(parentColumns[i].columnIndex)].name});
    writeRelationshipRows(db, rows);
    raiseIfFailed(CatalogWriter(db)
                      .add({.name = name, .type = object_type::Relationship, .container = "Relationships"})
                      .status());
}

void writeRelationshipRows(Database& db, const std::vector<RelationshipRow>& rows) {
    auto writer = relationshipsWriter(db);
    const TableDef& rt = writer->table();
    for (const auto& r : rows) {
        std::vector<Value> row(rt.columns.size());
        auto set = [&](const char* column, Value v) {
            if (int at = rt.findColumn(column); at >= 0) row[size_t(at)] = std::move(v);
        };
        set("szRelationship", Value::text(r.name));
        set("grbit", Value::longInt(int32_t(r.attributes)));
        set("ccolumn", Value::longInt(r.columnCount));
        set("icolumn", Value::longInt(r.columnIndex));
        set("szObject", Value::text(r.foreignTable));
        set("szColumn", Value::text(r.foreignColumn));
        set("szReferencedObject", Value::text(r.primaryTable));
        set("szReferencedColumn", Value::text(r.primaryColumn));
        raiseIfFailed(writer->insertRow(row).status());
    }
}

bool dropRelationship(Database& db, const std::string& name) {
    auto rows = relationshipsWriter(db);
    const TableDef& rt = rows->table();
    int nameAt = rt.findColumn("szRelationship"), childAt = rt.findColumn("szObject"),
        parentAt = rt.findColumn("szReferencedObject");
    std::vector<RowLocation> doomed;
    std::string childName, parentName;
    {
        TableCursor cursor = db.openCursor(rt);
        while (cursor.next()) {
            const auto& row = cursor.values();
            if (nameAt < 0 || row[size_t(nameAt)].kind() != ValueKind::Text || !sameName(row[size_t(nameAt)].asText(), name))
                continue;
            doomed.push_back(cursor.location());
            childName = row[size_t(childAt)].asText();
            parentName = row[size_t(parentAt)].asText();
        }
        raiseIfFailed(cursor.status());
    }
    if (doomed.empty()) return false;
    for (RowLocation loc : doomed) raiseIfFailed(rows->deleteRow(loc));

    TableDef child = definitionOf(db, childName);
    bool self = sameName(childName, parentName);
    TableDef other = self ? TableDef{} : definitionOf(db, parentName);
    TableDef& parent = self ? child : other;
    const LogicalIndex* childIndex = nullptr;
    for (const auto& ix : child.logicalIndexes)
        if (ix.foreignKey && ix.foreignKey->relatedTableType == kReferencingSide &&
            ix.foreignKey->relatedTablePage == parent.tdefPage && sameName(ix.name, name))
            childIndex = &ix;
    if (childIndex) {
        int32_t childNumber = childIndex->number;
        std::string hidden;
        for (const auto& ix : parent.logicalIndexes)
            if (ix.foreignKey && ix.foreignKey->relatedTableType == kReferencedSide &&
                ix.foreignKey->relatedTablePage == child.tdefPage && ix.foreignKey->relatedIndexNumber == childNumber)
                hidden = ix.name;
        removeIndexDefinition(db, child, name);
        // Writing the child moves the numbers the parent's other entries name, so the parent is
        // read again after it; its entry for this relationship is known by name by then.
        if (!self) {
            writeDefinition(db, child);
            parent = definitionOf(db, parentName);
        }
        if (!hidden.empty()) removeIndexDefinition(db, parent, hidden);
        writeDefinition(db, parent);
    }
    CatalogWriter catalog(db);
    if (auto id = catalog.find(name, object_type::Relationship)) raiseIfFailed(catalog.remove(*id));
    return true;
}

}  // namespace jet
