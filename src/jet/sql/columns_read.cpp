#include "jet/sql/columns_read.h"

#include "jet/common/name_compare.h"

namespace jet::sql {

bool collectColumnNames(const Expr& e, std::vector<std::string>& names) {
    if (e.subquery) return false;
    if (e.kind == ExprKind::Column) names.push_back(e.name);
    for (const auto& a : e.args)
        if (a && !collectColumnNames(*a, names)) return false;
    return true;
}

void collectJoinConditions(const TableRef& ref, std::vector<const Expr*>& out) {
    if (ref.kind != TableRef::Kind::Join) return;
    if (ref.on) out.push_back(ref.on.get());
    collectJoinConditions(*ref.left, out);
    collectJoinConditions(*ref.right, out);
}

std::optional<std::vector<std::string>> columnNamesRead(const SelectCore& core, const std::vector<OrderItem>* orderBy) {
    std::vector<const Expr*> reads;
    for (const auto& item : core.items) {
        // Count(*) reads no column; any other star reads them all.
        if (item.expr->kind == ExprKind::Star) return std::nullopt;
        reads.push_back(item.expr.get());
    }
    if (core.where) reads.push_back(core.where.get());
    for (const auto& g : core.groupBy) reads.push_back(g.get());
    if (core.having) reads.push_back(core.having.get());
    if (orderBy)
        for (const auto& o : *orderBy) reads.push_back(o.expr.get());
    for (const auto& ref : core.from) collectJoinConditions(*ref, reads);
    std::vector<std::string> names;
    for (const Expr* e : reads)
        if (!collectColumnNames(*e, names)) return std::nullopt;
    return names;
}

std::vector<bool> columnsNamed(const std::vector<SourceColumn>& columns, const std::vector<std::string>& names) {
    std::vector<bool> wanted(columns.size(), false);
    for (size_t i = 0; i < columns.size(); ++i)
        for (const auto& name : names)
            if (sameName(columns[i].name, name)) wanted[i] = true;
    return wanted;
}

}  // namespace jet::sql
