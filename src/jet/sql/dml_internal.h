#pragma once
// The pieces the row statements share: the target table and its name scope, the bound condition
// of UPDATE/DELETE and the rows it selects.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jet/sql/ast.h"
#include "jet/sql/database_source.h"
#include "jet/sql/planner.h"
#include "jet/table/database.h"
#include "jet/write/table_editor.h"

namespace jet::sql {

// Everything one statement binds against, alive for the whole statement.
struct DmlContext {
    DmlContext(Database& database, const Statement& statement, const QueryParameters& params);

    Database& db;
    const QueryParameters& params;
    DatabaseSource catalog;
    ParamRegistry registry;
    Planner planner;
    ExecContext exec;

    // Call once every expression of the statement is bound: fills the parameter values (a
    // parameter nobody supplied is Jet's "too few parameters").
    void resolveParameters() { exec.params = registry.resolve(); }
};

// The editor of a statement's target table: a stored query there is not updatable for us, a
// missing name is Jet's unknown table.
std::unique_ptr<TableEditor> openTarget(Database& db, const std::string& name);

// The target as UPDATE and DELETE name it: one table, maybe with an alias; joins are refused.
struct TargetTable {
    std::string name;
    std::string alias;  // the name expressions qualify its columns with
};
TargetTable singleTarget(const TableRefPtr& ref, const char* statementName);

// The columns of a table as an expression scope.
BindScope scopeOf(const TableDef& table, const std::string& qualifier);

// Where the rows that satisfy `where` (all rows when null) are, in storage order. They are
// gathered before anything changes, so rows a statement moves or adds are never met twice.
std::vector<RowLocation> matchingRows(DmlContext& ctx, const TableDef& table, const BoundPtr& where);

int64_t runInsert(DmlContext& ctx, const InsertStmt& insert, const Statement& statement);
int64_t runUpdate(DmlContext& ctx, const UpdateStmt& update);
int64_t runDelete(DmlContext& ctx, const DeleteStmt& del);
int64_t runTruncate(DmlContext& ctx, const TruncateStmt& truncate);

// Raises a Status's error as a JetException (the statement runner catches it).
void raiseIfFailed(const Status& s);

}  // namespace jet::sql
