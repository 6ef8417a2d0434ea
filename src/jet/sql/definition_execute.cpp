#include "jet/sql/definition_execute.h"

#include "jet/expr/parser.h"
#include "jet/expr/sql_errors.h"
#include "jet/schema/database_password.h"
#include "jet/schema/index_statements.h"
#include "jet/schema/stored_query_definition.h"
#include "jet/schema/table_alteration.h"
#include "jet/schema/table_definition.h"
#include "jet/sql/dml_execute.h"
#include "jet/sql/select_into.h"
#include "jet/sql/stored_action.h"

namespace jet::sql {

bool definesStructure(const Statement& statement) {
    switch (statement.kind()) {
    case StatementKind::CreateTable:
    case StatementKind::AlterTable:
    case StatementKind::Drop:
    case StatementKind::CreateIndex:
    case StatementKind::CreateView:
    case StatementKind::CreateProcedure:
    case StatementKind::AlterDatabase:
        return true;
    case StatementKind::Select:
        return !returnsRows(statement);  // SELECT … INTO
    default:
        return false;
    }
}

bool changesDatabase(const Statement& statement) { return changesRows(statement) || definesStructure(statement); }

namespace {

Result<int64_t> done(const Status& s) {
    if (!s) return s.error();
    return int64_t{0};
}

Result<int64_t> executeDrop(Database& db, const DropStmt& drop) {
    switch (drop.kind) {
    case DropKind::Table: return done(dropTable(db, drop.name));
    case DropKind::Index: return done(dropIndex(db, drop.table, drop.name));
    case DropKind::View:
    case DropKind::Procedure: return done(dropQuery(db, drop));
    }
    return notSupportedError("DROP");
}

}  // namespace

Result<int64_t> executeChange(Database& db, const Statement& statement, const QueryParameters& params) {
    if (changesRows(statement)) return executeRowStatement(db, statement, params);
    if (callsStoredAction(db, statement)) return executeStoredAction(db, statement, params);
    switch (statement.kind()) {
    case StatementKind::Select: return executeSelectInto(db, statement, params);
    case StatementKind::CreateTable: return done(createTable(db, std::get<CreateTableStmt>(statement.body)));
    case StatementKind::AlterTable: return done(alterTable(db, std::get<AlterTableStmt>(statement.body)));
    case StatementKind::CreateIndex: return done(createIndex(db, std::get<CreateIndexStmt>(statement.body)));
    case StatementKind::CreateView: return done(createView(db, std::get<CreateViewStmt>(statement.body)));
    case StatementKind::CreateProcedure:
        return done(createProcedure(db, std::get<CreateProcedureStmt>(statement.body)));
    case StatementKind::Drop: return executeDrop(db, std::get<DropStmt>(statement.body));
    case StatementKind::AlterDatabase: {
        const auto& alter = std::get<AlterDatabaseStmt>(statement.body);
        return done(changeDatabasePassword(db, alter.newPassword, alter.oldPassword));
    }
    default: return notSupportedError("この SQL 文");
    }
}

Result<int64_t> executeChange(Database& db, std::string_view sql, const QueryParameters& params) {
    auto statement = parseStatement(sql);
    if (!statement.isOk()) return statement.error();
    return executeChange(db, *statement, params);
}

}  // namespace jet::sql
