#include "jet/schema/index_statements.h"

#include "jet/catalog/database.h"
#include "jet/expr/sql_errors.h"
#include "jet/index/index_builder.h"
#include "jet/index/index_page_allocation.h"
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

// The table definition written back over its chain, taking and giving pages through the allocator.
void writeDefinition(Database& db, TableDef& table) {
    writeTableDef(
        table, db.pager(), db.format(), db.codec(),
        [&db] {
            auto page = db.allocator().allocate();
            raiseIfFailed(page.status());
            return *page;
        },
        [&db](uint32_t page) { raiseIfFailed(db.allocator().release(page)); });
}

// The logical indexes keep a copy of their real index's root page.
void setRoot(TableDef& table, RealIndex& real, uint32_t root) {
    real.firstPage = root;
    for (auto& logical : table.logicalIndexes)
        if (logical.realIndexNumber == real.number) logical.firstIndexPage = root;
}

}  // namespace

Status createIndex(Database& db, const sql::CreateIndexStmt& statement) {
    return runDefinition(db, [&] {
        return guarded([&] {
            TableDef table = tableOrRaise(db, statement.table);
            const PlacedIndex placed = addIndexDefinition(table, specOf(table, statement));
            if (placed.newRealIndex) {
                RealIndex& real = table.realIndexes[size_t(placed.realIndexNumber)];
                real.usedPagesPointer =
                    addUsageMapBeside(db.pager(), *db.format().descriptor, db.allocator(), table.usedPagesPointer);
                auto built = buildIndex(db.context(), db.allocator(), table, real, statement.name);
                raiseIfFailed(built.status());
                setRoot(table, real, built->rootPage);
                real.rowCount = uint32_t(built->distinctKeys);
            }
            writeDefinition(db, table);
            return Status::ok();
        }).status();
    });
}

Status dropIndex(Database& db, std::string_view tableName, std::string_view name) {
    return runDefinition(db, [&] {
        return guarded([&] {
            TableDef table = tableOrRaise(db, tableName);
            if (const auto real = removeIndexDefinition(table, std::string(name))) {
                raiseIfFailed(releaseIndexTree(db.pager(), db.format().version, db.allocator(), real->usedPagesPointer,
                                               real->firstPage));
                removeUsageMaps(db.pager(), *db.format().descriptor, db.allocator(), {real->usedPagesPointer});
            }
            writeDefinition(db, table);
            return Status::ok();
        }).status();
    });
}

}  // namespace jet
