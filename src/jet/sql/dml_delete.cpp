// DELETE [*|t.*] FROM t [AS a] [WHERE condition]; DELETE t.* FROM t INNER JOIN u ON ... [WHERE ...]
// (the records of t that take part in the join, each once, as DISTINCTROW would give them); and
// TRUNCATE TABLE t (our own word for emptying a table; Jet SQL has none).
#include <algorithm>

#include "jet/sql/dml_internal.h"
#include "jet/write/row_rules_errors.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

namespace {

[[noreturn]] void cannotDeleteFrom() {
    Error e = ruleError(RuleError::CannotDeleteFrom);
    raise(e.number, e.description);
}

// The leaves of FROM whose records go: those DELETE's list names (t.* or t), or with no list (or
// a bare *) the one table of FROM; over a join Jet wants to be told which.
std::vector<size_t> deleteTargets(const DeleteStmt& del, const PlannedRowTargets& planned) {
    std::vector<size_t> leaves;
    auto add = [&](size_t leaf) {
        requireStoredTable(planned.leaves[leaf]);
        if (std::find(leaves.begin(), leaves.end(), leaf) == leaves.end()) leaves.push_back(leaf);
    };
    bool bare = del.targets.empty();
    for (const auto& t : del.targets) {
        if (t->kind == ExprKind::Star && t->qualifier.empty()) {
            bare = true;
            continue;
        }
        std::optional<size_t> leaf;
        if (t->kind == ExprKind::Star) leaf = leafNamed(planned, t->qualifier);
        else if (t->kind == ExprKind::Column && t->qualifier.empty()) leaf = leafNamed(planned, t->name);
        if (!leaf) cannotDeleteFrom();
        add(*leaf);
    }
    if (bare) {
        if (planned.leaves.size() != 1) cannotDeleteFrom();
        add(0);
    }
    return leaves;
}

}  // namespace

int64_t runDelete(DmlContext& ctx, const DeleteStmt& del) {
    auto editor = soleTableEditor(ctx, del.from);
    PlannedRowTargets planned = ctx.planner.planRowTargets(del.from, del.where);
    std::vector<size_t> leaves = deleteTargets(del, planned);
    ctx.resolveParameters();
    limitColumnsRead(planned, expressionsReadingRows(del.from, del.where));

    std::vector<TargetRows> gathered = gatherTargetRows(ctx, planned, leaves, false);
    int64_t affected = 0;
    for (size_t k = 0; k < leaves.size(); ++k) {
        // One editor at a time: the next table's editor must see what cascades did to it.
        if (!editor) editor = openTarget(ctx.db, planned.leaves[leaves[k]].table->name());
        affected += static_cast<int64_t>(gathered[k].size());
        auto places = gathered[k].read();
        RowLocation loc;
        Row none;
        while (places.next(loc, none)) {
            checkCancelled();
            raiseIfFailed(editor->deleteRow(loc));
        }
        editor.reset();
    }
    return affected;
}

int64_t runTruncate(DmlContext& ctx, const TruncateStmt& truncate) {
    auto editor = openTarget(ctx.db, truncate.table);
    auto deleted = editor->deleteAllRows();
    if (!deleted.isOk()) raise(deleted.error());
    return static_cast<int64_t>(*deleted);
}

}  // namespace jet::sql
