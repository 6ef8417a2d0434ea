#include "jet/sql/dml_execute.h"

#include "jet/sql/dml_internal.h"
#include "jet/sql/parser.h"
#include "jet/sql/sql_errors.h"
#include "jet/write/statement.h"
#include "jet/write/row_rules_errors.h"

namespace jet::sql {

DmlContext::DmlContext(Database& database, const Statement& statement, const QueryParameters& params)
    : db(database), params(params), catalog(database), registry(params), planner(catalog, registry) {
    registry.declare(statement.parameters);
    exec.catalog = &catalog;
}

void raiseIfFailed(const Status& s) {
    if (!s) raise(s.error().number, s.error().description);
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
    if (!editor) raise(editor.error().number, editor.error().description);
    return std::move(editor.value());
}

TargetTable singleTarget(const TableRefPtr& ref, const char* statementName) {
    if (ref->kind != TableRef::Kind::Named)
        raise(err::NotSupported, std::string("結合またはサブクエリを対象にする ") + statementName + " はまだ実行できません。");
    if (!ref->externalDatabase.empty())
        raise(err::NotSupported, "外部データベースのテーブルは変更できません。");
    return TargetTable{ref->name, ref->alias.empty() ? ref->name : ref->alias};
}

BindScope scopeOf(const TableDef& table, const std::string& qualifier) {
    BindScope scope;
    for (const auto& c : table.columns) scope.columns.push_back(ScopeColumn{qualifier, c.name, c.type});
    return scope;
}

std::vector<RowLocation> matchingRows(DmlContext& ctx, const TableDef& table, const BoundPtr& where) {
    std::vector<RowLocation> found;
    TableCursor cursor = ctx.db.openCursor(table);
    if (!where) cursor.setWantedColumns(std::vector<bool>(table.columns.size(), false));
    while (cursor.next()) {
        if (where && !evaluateCondition(*where, EvalScope{&cursor.values(), nullptr}, ctx.exec)) continue;
        found.push_back(cursor.location());
    }
    raiseIfFailed(cursor.status());
    return found;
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

Result<int64_t> executeRowStatement(Database& db, std::string_view sql, const QueryParameters& params) {
    auto statement = parseStatement(sql);
    if (!statement) return statement.error();
    return executeRowStatement(db, statement.value(), params);
}

}  // namespace jet::sql
