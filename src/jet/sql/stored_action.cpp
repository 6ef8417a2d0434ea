#include "jet/sql/stored_action.h"

#include "jet/catalog/database.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/expr/parser.h"
#include "jet/expr/sql_errors.h"
#include "jet/sql/database_source.h"
#include "jet/sql/definition_execute.h"
#include "jet/sql/executor.h"

namespace jet::sql {
namespace {

bool isAction(QueryType type) {
    return type == QueryType::Append || type == QueryType::Update || type == QueryType::Delete ||
           type == QueryType::MakeTable;
}

}  // namespace

bool callsStoredAction(Database& db, const Statement& statement) {
    const auto* exec = std::get_if<ExecuteStmt>(&statement.body);
    if (!exec) return false;
    const CatalogEntry* entry = db.catalog().find(exec->name, object_type::Query);
    auto type = entry ? queryTypeFromObjectFlags(entry->flags) : std::nullopt;
    return type && isAction(*type);
}

Result<int64_t> executeStoredAction(Database& db, const Statement& statement, const QueryParameters& params) {
    const auto* exec = std::get_if<ExecuteStmt>(&statement.body);
    if (!exec) return notSupportedError("この SQL");
    if (!db.catalog().find(exec->name, object_type::Query)) {
        if (db.catalog().find(exec->name, object_type::Table)) return notSupportedError("テーブルの EXECUTE");
        return noSuchTableError(exec->name);
    }
    auto query = readStoredQuery(db.context(), db.catalog(), exec->name);
    if (!query.isOk()) return query.error();
    if (!isAction(query->type)) return notSupportedError(std::string(queryTypeName(query->type)) + " クエリの EXECUTE");
    auto stored = parseStatement(query->sql);
    if (!stored.isOk()) return stored.error();
    QueryParameters merged;
    {
        DatabaseSource source(db);
        auto args = executeArguments(source, *exec, *stored, params);
        if (!args.isOk()) return args.error();
        merged = std::move(*args);
    }
    return executeChange(db, *stored, merged);
}

}  // namespace jet::sql
