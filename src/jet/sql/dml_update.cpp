// UPDATE t [AS a] SET column = value, ... [WHERE condition]
#include "jet/schema/name_compare.h"
#include "jet/sql/dml_internal.h"
#include "jet/sql/sql_errors.h"

namespace jet::sql {

namespace {

struct BoundAssignment {
    size_t column;
    BoundPtr value;
};

size_t assignedColumn(const Expr& target, const TableDef& table, const std::string& qualifier) {
    if (!target.qualifier.empty() && !sameName(target.qualifier, qualifier)) {
        Error e = missingParameterError(1);
        raise(e.number, e.description);
    }
    int at = table.findColumn(target.name);
    if (at < 0) {
        // Jet reads a name that is no field as a parameter nobody supplied.
        Error e = missingParameterError(1);
        raise(e.number, e.description);
    }
    return static_cast<size_t>(at);
}

}  // namespace

int64_t runUpdate(DmlContext& ctx, const UpdateStmt& update) {
    if (update.targets.size() != 1)
        raise(err::NotSupported, "複数のテーブルを対象にする UPDATE はまだ実行できません。");
    TargetTable target = singleTarget(update.targets[0], "UPDATE");
    auto editor = openTarget(ctx.db, target.name);
    const TableDef& table = editor->table();
    BindScope scope = scopeOf(table, target.alias);

    std::vector<BoundAssignment> assignments;
    for (const auto& a : update.assignments)
        assignments.push_back({assignedColumn(*a.column, table, target.alias), ctx.planner.bind(*a.value, scope)});
    BoundPtr where = update.where ? ctx.planner.bind(*update.where, scope) : nullptr;
    ctx.resolveParameters();

    std::vector<RowLocation> rows = matchingRows(ctx, table, where);
    for (RowLocation loc : rows) {
        // Read again: a cascade of an earlier row may have changed or removed this one.
        auto current = editor->currentRow(loc);
        if (!current) raise(current.error().number, current.error().description);
        if (!*current) continue;
        const Row& before = **current;
        // Every value is computed from the row as it was, so SET a = b, b = a swaps them.
        Row after = before;
        for (const auto& a : assignments) after[a.column] = evaluate(*a.value, EvalScope{&before, nullptr}, ctx.exec);
        raiseIfFailed(editor->updateRow(loc, std::move(after)));
    }
    return static_cast<int64_t>(rows.size());
}

}  // namespace jet::sql
