#include "jet/sql/dml_execute.h"

#include "jet/sql/dml_internal.h"
#include "jet/expr/parser.h"
#include "jet/expr/sql_errors.h"
#include "jet/write/statement.h"
#include "jet/write/row_rules_errors.h"

namespace jet::sql {

DmlContext::DmlContext(Database& database, const Statement& statement, const QueryParameters& params)
    : db(database), params(params), catalog(database), registry(params), planner(catalog, registry) {
    registry.declare(statement.parameters);
}

std::unique_ptr<TableEditor> openTarget(Database& db, const std::string& name) {
    if (!db.catalog().find(name, object_type::Table)) {
        if (db.catalog().find(name, object_type::Query)) {
            Error e = ruleError(RuleError::NotUpdatableQuery);
            raise(e.number, e.description);
        }
        Error e = noSuchTableError(name);
        raise(e.number, e.description);
    }
    auto editor = TableEditor::open(db, name);
    if (!editor.isOk()) raise(editor.error());
    return std::move(editor.value());
}

std::unique_ptr<TableEditor> soleTableEditor(DmlContext& ctx, const std::vector<TableRefPtr>& from) {
    if (from.size() != 1 || from[0]->kind != TableRef::Kind::Named) return nullptr;
    if (!from[0]->externalDatabase.empty()) raise(err::NotSupported, "外部データベースのテーブルは変更できません。");
    return openTarget(ctx.db, from[0]->name);
}

bool changesRows(const Statement& statement) {
    switch (statement.kind()) {
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete:
    case StatementKind::Truncate:
        return true;
    default:
        return false;
    }
}

Result<int64_t> executeRowStatement(Database& db, const Statement& statement, const QueryParameters& params) {
    if (!changesRows(statement)) return notSupportedError("この SQL");
    int64_t affected = 0;
    Status s = runAtomically(db, [&]() -> Status {
        DmlContext ctx(db, statement, params);
        switch (statement.kind()) {
        case StatementKind::Insert: affected = runInsert(ctx, std::get<InsertStmt>(statement.body), statement); break;
        case StatementKind::Update: affected = runUpdate(ctx, std::get<UpdateStmt>(statement.body)); break;
        case StatementKind::Delete: affected = runDelete(ctx, std::get<DeleteStmt>(statement.body)); break;
        default: affected = runTruncate(ctx, std::get<TruncateStmt>(statement.body)); break;
        }
        return Status::ok();
    });
    if (!s) return s.error();
    return affected;
}

Result<std::string> rowStatementPlan(Database& db, std::string_view sql) {
    auto statement = parseStatement(sql);
    if (!statement.isOk()) return statement.error();
    const std::vector<TableRefPtr>* from = nullptr;
    ExprPtr where;
    if (auto* update = std::get_if<UpdateStmt>(&statement->body)) from = &update->targets, where = update->where;
    if (auto* del = std::get_if<DeleteStmt>(&statement->body)) from = &del->from, where = del->where;
    if (!from) return notSupportedError("この SQL の実行計画");
    try {
        QueryParameters none;
        DmlContext ctx(db, statement.value(), none);
        return ctx.planner.planRowTargets(*from, where).plan->describe();
    } catch (const JetException& e) {
        return e.error;
    }
}

Result<int64_t> executeRowStatement(Database& db, std::string_view sql, const QueryParameters& params) {
    auto statement = parseStatement(sql);
    if (!statement.isOk()) return statement.error();
    return executeRowStatement(db, statement.value(), params);
}

}  // namespace jet::sql
