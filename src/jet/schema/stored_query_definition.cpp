#include "jet/schema/stored_query_definition.h"

#include "jet/catalog/database.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/catalog/stored_query_writer.h"
#include "jet/schema/catalog_writer.h"
#include "jet/schema/definition_statement.h"
#include "jet/schema/query_rows_store.h"

namespace jet {
namespace {

Status saveQuery(Database& db, const std::string& name, const StoredQueryRows& rows) {
    return runDefinition(db, [&]() -> Status {
        auto id = CatalogWriter(db).add({.name = name, .type = object_type::Query, .flags = rows.objectFlags});
        if (!id.isOk()) return id.error();
        return writeQueryRows(db, *id, rows.rows);
    });
}

// The view's column list names the select's columns in order.
Result<sql::Statement> viewStatement(const sql::CreateViewStmt& view) {
    if (!view.select) return Error(err::SyntaxError, "CREATE VIEW の SELECT がありません。");
    sql::SelectStmt select = *view.select;
    if (select.cores.size() != 1 || select.transform || !select.cores[0].intoTable.empty())
        return Error(err::SyntaxError, "ビューには単純な SELECT 文だけを指定できます。");
    if (!view.columns.empty()) {
        auto& items = select.cores[0].items;
        if (items.size() != view.columns.size())
            return Error(err::SyntaxError, "ビュー '" + view.name + "' の列名の数が SELECT の列の数と合いません。");
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].expr->kind == sql::ExprKind::Star)
                return Error(err::SyntaxError, "列名を付けるビューの SELECT に * は使えません。");
            items[i].alias = view.columns[i];
        }
    }
    sql::Statement statement;
    statement.body = std::move(select);
    statement.text = view.selectText;
    return statement;
}

}  // namespace

Status createView(Database& db, const sql::CreateViewStmt& statement) {
    auto select = viewStatement(statement);
    if (!select.isOk()) return select.error();
    auto rows = storedQueryRows(*select);
    if (!rows.isOk()) return rows.error();
    return saveQuery(db, statement.name, *rows);
}

Status createProcedure(Database& db, const sql::CreateProcedureStmt& statement) {
    if (!statement.body) return Error(err::SyntaxError, "CREATE PROCEDURE の本体がありません。");
    auto rows = storedQueryRows(*statement.body, statement.parameters);
    if (!rows.isOk()) return rows.error();
    return saveQuery(db, statement.name, *rows);
}

Status dropQuery(Database& db, const sql::DropStmt& statement) {
    const bool view = statement.kind == sql::DropKind::View;
    const std::string missing = (view ? "ビュー '" : "プロシージャ '") + statement.name + "' が見つかりません。";
    return runDefinition(db, [&]() -> Status {
        const CatalogEntry* entry = db.catalog().find(statement.name, object_type::Query);
        if (!entry) return Error(err::NoSuchTable, missing);
        auto query = readStoredQuery(db.context(), db.catalog(), entry->name);
        // A query whose rows cannot be read is no view; DROP PROCEDURE still removes it.
        bool isView = query.isOk() && query->isView();
        if (isView != view) return Error(err::NoSuchTable, missing);
        const int32_t id = entry->id;
        auto removed = removeQueryRows(db, id);
        if (!removed.isOk()) return removed.error();
        return CatalogWriter(db).remove(id);
    });
}

}  // namespace jet
