// UPDATE t [AS a] SET column = value, ... [WHERE condition], and UPDATE over joins:
//   UPDATE Orders INNER JOIN Customers ON ... SET Orders.ShipCity = Customers.City WHERE ...
// The tables whose columns are assigned are the targets; SET values may read every joined table.
// A record the join meets more than once is changed once, with the values of its first match (the
// first row the same SELECT would give). Where an outer join makes up the missing side of a row,
// there is no record to change: Jet would append one there; we leave it alone.
#include <algorithm>

#include "jet/common/name_compare.h"
#include "jet/sql/dml_internal.h"
#include "jet/expr/sql_errors.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

namespace {

struct BoundAssignment {
    size_t column;  // in the target table
    BoundPtr value;
};

// One table the statement changes and what it assigns there.
struct UpdateTarget {
    size_t leaf;
    std::vector<BoundAssignment> assignments;
};

// The position in the FROM row of the column an assignment names.
size_t assignedColumn(const Expr& target, const BindScope& scope) {
    std::optional<size_t> found;
    for (size_t i = 0; i < scope.columns.size(); ++i) {
        const ScopeColumn& c = scope.columns[i];
        if (c.hidden || !sameName(c.name, target.name)) continue;
        if (!target.qualifier.empty() && !sameName(c.table, target.qualifier)) continue;
        if (found) {
            Error e = ambiguousColumnError(target.qualifier.empty() ? target.name : target.text());
            raise(e.number, e.description);
        }
        found = i;
    }
    if (!found) {
        // Jet reads a name that is no field as a parameter nobody supplied.
        Error e = missingParameterError(1);
        raise(e.number, e.description);
    }
    return *found;
}

std::vector<UpdateTarget> bindAssignments(DmlContext& ctx, const UpdateStmt& update, const PlannedRowTargets& planned,
                                          const BindScope& scope) {
    std::vector<UpdateTarget> targets;
    for (const auto& a : update.assignments) {
        size_t column = assignedColumn(*a.column, scope);
        size_t leaf = leafOfColumn(planned, column);
        requireStoredTable(planned.leaves[leaf]);
        auto target = std::find_if(targets.begin(), targets.end(), [&](const UpdateTarget& t) { return t.leaf == leaf; });
        if (target == targets.end()) target = targets.insert(targets.end(), UpdateTarget{leaf, {}});
        target->assignments.push_back({column - planned.leaves[leaf].begin, ctx.planner.bind(*a.value, scope)});
    }
    return targets;
}

}  // namespace

int64_t runUpdate(DmlContext& ctx, const UpdateStmt& update) {
    auto editor = soleTableEditor(ctx, update.targets);
    PlannedRowTargets planned = ctx.planner.planRowTargets(update.targets, update.where);
    BindScope scope{planned.columns};
    std::vector<UpdateTarget> targets = bindAssignments(ctx, update, planned, scope);
    ctx.resolveParameters();

    std::vector<size_t> leaves;
    for (const auto& t : targets) leaves.push_back(t.leaf);
    bool joined = planned.leaves.size() > 1;
    // Alone, the target's SET values are computed from its row as it is when changed, read afresh.
    std::vector<const Expr*> setValues;
    if (joined)
        for (const auto& a : update.assignments) setValues.push_back(a.value.get());
    limitColumnsRead(planned, expressionsReadingRows(update.targets, update.where, setValues));
    std::vector<TargetRows> gathered = gatherTargetRows(ctx, planned, leaves, joined);

    int64_t affected = 0;
    for (size_t k = 0; k < targets.size(); ++k) {
        const FromLeaf& leaf = planned.leaves[targets[k].leaf];
        // One editor at a time: the next table's editor must see what cascades did to it.
        if (!editor) editor = openTarget(ctx.db, leaf.table->name());
        affected += static_cast<int64_t>(gathered[k].size());
        auto places = gathered[k].read();
        RowLocation loc;
        Row fromRow;
        while (places.next(loc, fromRow)) {
            checkCancelled();
            // Read again: a cascade of an earlier row may have changed or removed this one.
            auto current = editor->currentRow(loc);
            if (!current.isOk()) raise(current.error());
            if (!*current) continue;
            const Row& before = **current;
            // Values are computed from the record as it is now and the other tables as the join
            // met them, so SET a = b, b = a swaps them.
            if (joined) {
                if (before.size() != leaf.end - leaf.begin)
                    raise(err::Generic, "内部エラー: テーブル '" + leaf.table->name() + "' の列の数が一致しません。");
                std::copy(before.begin(), before.end(), fromRow.begin() + static_cast<long>(leaf.begin));
            }
            EvalScope evalScope{joined ? &fromRow : &before, nullptr};
            Row after = before;
            for (const auto& a : targets[k].assignments) after[a.column] = evaluate(*a.value, evalScope, ctx.exec);
            raiseIfFailed(editor->updateRow(loc, std::move(after)));
        }
        editor.reset();
    }
    return affected;
}

}  // namespace jet::sql
