// DELETE [*|t.*] FROM t [AS a] [WHERE condition], and TRUNCATE TABLE t (our own word for emptying
// a table; Jet SQL has none).
#include "jet/schema/name_compare.h"
#include "jet/sql/dml_internal.h"
#include "jet/write/row_rules_errors.h"

namespace jet::sql {

namespace {

// DELETE's optional list names what goes: * or t.* of the one table in FROM.
void checkDeleteTargets(const DeleteStmt& del, const TargetTable& target) {
    for (const auto& t : del.targets) {
        bool ofTarget = t->kind == ExprKind::Star &&
                        (t->qualifier.empty() || sameName(t->qualifier, target.alias) || sameName(t->qualifier, target.name));
        bool namesTarget = t->kind == ExprKind::Column && t->qualifier.empty() &&
                           (sameName(t->name, target.alias) || sameName(t->name, target.name));
        if (!ofTarget && !namesTarget) {
            Error e = ruleError(RuleError::CannotDeleteFrom);
            raise(e.number, e.description);
        }
    }
}

}  // namespace

int64_t runDelete(DmlContext& ctx, const DeleteStmt& del) {
    if (del.from.size() != 1)
        raise(err::NotSupported, "複数のテーブルを対象にする DELETE はまだ実行できません。");
    TargetTable target = singleTarget(del.from[0], "DELETE");
    checkDeleteTargets(del, target);
    auto editor = openTarget(ctx.db, target.name);
    const TableDef& table = editor->table();
    BoundPtr where = del.where ? ctx.planner.bind(*del.where, scopeOf(table, target.alias)) : nullptr;
    ctx.resolveParameters();

    std::vector<RowLocation> rows = matchingRows(ctx, table, where);
    for (RowLocation loc : rows) raiseIfFailed(editor->deleteRow(loc));
    return static_cast<int64_t>(rows.size());
}

int64_t runTruncate(DmlContext& ctx, const TruncateStmt& truncate) {
    auto editor = openTarget(ctx.db, truncate.table);
    auto deleted = editor->deleteAllRows();
    if (!deleted) raise(deleted.error().number, deleted.error().description);
    return static_cast<int64_t>(*deleted);
}

}  // namespace jet::sql
