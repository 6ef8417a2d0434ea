#include "jet/schema/index_statements.h"

#include "jet/catalog/database.h"
#include "jet/expr/sql_errors.h"
#include "jet/index/index_builder.h"
#include "jet/pages/usage_map_rows.h"
#include "jet/schema/definition_statement.h"
#include "jet/schema/index_definition.h"
#include "jet/tabledef/tdef_writer.h"

namespace jet {

namespace {

IndexSpec specOf(const TableDef& table, const sql::CreateIndexStmt& statement) {
    IndexSpec spec;
    spec.name = statement.name;
    for (const auto& c : statement.columns) {
        const int at = table.findColumn(c.name);
        if (at < 0) raise(err::Generic, "フィールド '" + c.name + "' が見つかりません。");
        const ColumnDef& column = table.columns[size_t(at)];
        if (column.isLongValue())
            raise(err::SyntaxError, "メモ型と OLE オブジェクト型のフィールド '" + c.name + "' にはインデックスを作成できません。");
        spec.columns.push_back(IndexColumn{column.number, at, !c.descending});
    }
    spec.type = statement.primary ? index_type::Primary : index_type::Normal;
    // A primary key is unique and takes no Null.
    if (statement.unique || statement.primary) spec.flags |= index_flag::Unique;
    if (statement.disallowNull || statement.primary) spec.flags |= index_flag::Required;
    if (statement.ignoreNull) spec.flags |= index_flag::IgnoreNulls;
    return spec;
}

TableDef tableOrRaise(Database& db, std::string_view name) {
    auto table = db.tableDef(name);
    if (!table.isOk()) {
        if (table.error().number == err::NoSuchTable) raise(sql::noSuchTableError(name));
        raise(table.error());
    }
    return std::move(*table);
}

// A relationship keeps a logical index of its own on each side, over the tree of the columns it
// joins. DROP INDEX cannot take that index, nor the unique key a referring table relies on; a plain
// index that merely shares the tree can go, the tree staying for the relationship.
void refuseIfARelationshipNeeds(const TableDef& table, const std::string& name) {
    const LogicalIndex* logical = findLogicalIndex(table, name);
    if (!logical) return;  // the removal names the missing index
    bool needed = logical->isForeignKey() || logical->foreignKey;
    if (logical->isPrimary() || logical->isUnique())
        for (const auto& other : table.logicalIndexes)
            needed = needed || (other.realIndexNumber == logical->realIndexNumber && other.foreignKey &&
                                other.foreignKey->relatedTableType == 1);
    if (needed)
        raise(err::Generic, "このインデックスまたはテーブルは、現在のインデックスであるか、"
                            "リレーションシップで使用されているため削除できません。");
}

}  // namespace

Status createIndex(Database& db, const sql::CreateIndexStmt& statement) {
    return runDefinition(db, [&] {
        return guarded([&] {
            TableDef table = tableOrRaise(db, statement.table);
            const PlacedIndex placed = addIndexDefinition(table, specOf(table, statement));
            if (placed.newRealIndex) buildNewRealIndex(db, table, placed.realIndexNumber, statement.name);
            writeDefinition(db, table);
            return Status::ok();
        }).status();
    });
}

Status dropIndex(Database& db, std::string_view tableName, std::string_view name) {
    return runDefinition(db, [&] {
        return guarded([&] {
            TableDef table = tableOrRaise(db, tableName);
            refuseIfARelationshipNeeds(table, std::string(name));
            removeIndexDefinition(db, table, std::string(name));
            writeDefinition(db, table);
            return Status::ok();
        }).status();
    });
}

}  // namespace jet
