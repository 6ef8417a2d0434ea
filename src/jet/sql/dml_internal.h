#pragma once
// The pieces the row statements share: the target tables and the rows of them that UPDATE and
// DELETE change, found through the same plan (index seeks, joins) a SELECT of them would run.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet/expr/ast.h"
#include "jet/sql/database_source.h"
#include "jet/sql/planner.h"
#include "jet/sql/spill.h"
#include "jet/catalog/database.h"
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

// When FROM is one stored table, its editor, opened before the rows are looked for so that a
// stored query, a system table, a missing or an external table is refused with its own error
// first; nullptr for any other FROM.
std::unique_ptr<TableEditor> soleTableEditor(DmlContext& ctx, const std::vector<TableRefPtr>& from);

// The leaf of FROM that a target name (alias or table name) stands for, or nullopt.
std::optional<size_t> leafNamed(const PlannedRowTargets& planned, const std::string& name);
// The leaf whose columns include position `column` of the FROM row.
size_t leafOfColumn(const PlannedRowTargets& planned, size_t column);
// Refuses a leaf that is no stored table (a stored query, a subquery): its rows have no place to change.
void requireStoredTable(const FromLeaf& leaf);

// The expressions of a statement that read the rows of FROM: its WHERE, the ON conditions of its
// joins, and `more` (SET values read from the joined row).
std::vector<const Expr*> expressionsReadingRows(const std::vector<TableRefPtr>& from, const ExprPtr& where,
                                                const std::vector<const Expr*>& more = {});
// Lets the stored tables of FROM decode only the columns those expressions name (by name, so a
// few more at most); with a subquery among them, whose names belong to other scopes, all columns.
void limitColumnsRead(const PlannedRowTargets& planned, const std::vector<const Expr*>& reads);

// The records each target leaf contributes to the rows of FROM ... WHERE ..., each record once, in
// the order the plan first met it (so a record a join meets twice goes with its first match).
// Everything is gathered before anything changes, so a row a statement moves along the index the
// plan reads (SET of a key column) is never met again. Only places are kept (with the whole FROM
// row when asked for), in a spool that goes to a temporary file past its budget, so memory stays
// flat however many rows change.
class TargetRows {
public:
    void add(const Value& place, const Row* fromRow);
    size_t size() const { return spool_.size(); }
    // Hands out each record's place, and the FROM row when it was kept. Ends the gathering.
    class Reader {
    public:
        explicit Reader(std::unique_ptr<RowIterator> rows) : rows_(std::move(rows)) {}
        bool next(RowLocation& place, Row& fromRow);

    private:
        std::unique_ptr<RowIterator> rows_;
        Row entry_;
    };
    Reader read() { return Reader(spool_.finish()); }

private:
    RowSpool spool_;
};
std::vector<TargetRows> gatherTargetRows(DmlContext& ctx, const PlannedRowTargets& planned,
                                         const std::vector<size_t>& targetLeaves, bool keepFromRows);

int64_t runInsert(DmlContext& ctx, const InsertStmt& insert, const Statement& statement);
int64_t runUpdate(DmlContext& ctx, const UpdateStmt& update);
int64_t runDelete(DmlContext& ctx, const DeleteStmt& del);
int64_t runTruncate(DmlContext& ctx, const TruncateStmt& truncate);

// Raises a Status's error as a JetException (the statement runner catches it).

}  // namespace jet::sql
