// The FROM clause: tables, stored queries and subqueries, joined as written. WHERE conditions
// move down to the table they concern (where an index can serve them), equal-column conditions
// between two inputs become hash joins.
#include <algorithm>

#include "jet/sql/planner.h"
#include "jet/sql/columns_read.h"
#include "jet/expr/like.h"
#include "jet/expr/sql_errors.h"
#include "jet/expr/text_util.h"

namespace jet::sql {

struct Planner::Relation {
    enum class Kind { Table, Derived, Join } kind = Kind::Table;
    std::shared_ptr<TableSource> table;
    PlanPtr derived;
    JoinKind join = JoinKind::Inner;
    RelationPtr left, right;
    std::vector<ScopeColumn> columns;
    std::vector<BoundPtr> onConditions;  // the join's own condition (outer joins keep it apart)
    std::vector<BoundPtr> conditions;    // filters on this relation's rows
    RecordIdentity identity = RecordIdentity::None;  // of a leaf: what its hidden last column holds
};

namespace {

// A copy of a bound expression whose own-row column positions are moved by delta.
BoundPtr shifted(const BoundPtr& e, long delta) {
    if (delta == 0) return e;
    auto copy = std::make_shared<BoundExpr>(*e);
    if (copy->op == BoundExpr::Op::Column && copy->level == 0) copy->index = static_cast<size_t>(static_cast<long>(copy->index) + delta);
    for (auto& a : copy->args) a = shifted(a, delta);
    return copy;
}

void splitBound(const BoundPtr& e, std::vector<BoundPtr>& out) {
    if (e->op == BoundExpr::Op::Binary && e->binaryOp == BinaryOp::And) {
        splitBound(e->args[0], out);
        splitBound(e->args[1], out);
        return;
    }
    out.push_back(e);
}

struct Span {
    bool any = false;
    size_t low = SIZE_MAX, high = 0;
};

Span spanOf(const BoundExpr& e) {
    std::vector<size_t> cols;
    collectColumns(e, cols);
    Span s;
    for (size_t c : cols) {
        s.any = true;
        s.low = std::min(s.low, c);
        s.high = std::max(s.high, c);
    }
    return s;
}

bool within(const Span& s, size_t begin, size_t end) { return s.any && s.low >= begin && s.high < end; }

// Whether a condition may move down to the input whose columns it reads. A subquery's plan reads
// the enclosing row by the positions it had where it was bound, so a condition holding one stays
// where it was bound; only x IN (SELECT ...) over a subquery that reads no enclosing row moves
// (an index on x can then serve it).
bool movable(const BoundExpr& c) {
    if (!containsSubquery(c)) return true;
    return c.op == BoundExpr::Op::InSubquery && !c.negated && !c.subquery->correlated && !containsSubquery(*c.args[0]);
}

// Routes a condition (over rel's row) as deep as it may go without changing outer-join results.
void pushBound(Planner::Relation& rel, BoundPtr cond);

}  // namespace

namespace {

void pushBound(Planner::Relation& rel, BoundPtr cond) {
    if (rel.kind == Planner::Relation::Kind::Join && movable(*cond)) {
        size_t leftWidth = rel.left->columns.size();
        Span s = spanOf(*cond);
        bool leftOnly = within(s, 0, leftWidth);
        bool rightOnly = within(s, leftWidth, rel.columns.size());
        if (leftOnly && rel.join != JoinKind::Right) return pushBound(*rel.left, std::move(cond));
        if (rightOnly && rel.join != JoinKind::Left)
            return pushBound(*rel.right, shifted(cond, -static_cast<long>(leftWidth)));
    }
    rel.conditions.push_back(std::move(cond));
}

void collectLeaves(const Planner::Relation& rel, size_t offset, std::vector<FromLeaf>& out) {
    if (rel.kind == Planner::Relation::Kind::Join) {
        collectLeaves(*rel.left, offset, out);
        collectLeaves(*rel.right, offset + rel.left->columns.size(), out);
        return;
    }
    size_t end = offset + rel.columns.size();
    FromLeaf leaf{offset, end - 1, end - 1, rel.columns.front().table, nullptr};
    if (rel.identity == RecordIdentity::Location) leaf.table = rel.table;
    out.push_back(std::move(leaf));
}

}  // namespace

PlannedQuery Planner::planView(const std::string& name) {
    std::string key = upperAscii(name);
    if (viewsInProgress_.count(key)) raise(circularViewError(name));
    auto text = catalog_.viewSql(name);
    auto stmt = parseStatementOrThrow(*text);
    if (stmt.kind() != StatementKind::Select) raise(notSupportedError("クエリ '" + name + "' の実行"));
    params_.declare(stmt.parameters);
    viewsInProgress_.insert(key);
    struct Done {
        std::set<std::string>& s;
        std::string k;
        ~Done() { s.erase(k); }
    } done{viewsInProgress_, key};
    return planSelect(std::get<SelectStmt>(stmt.body), nullptr);
}

Planner::RelationPtr Planner::buildRelation(const TableRef& ref, const BindScope* outer, RecordIdentity identity) {
    auto rel = std::make_unique<Relation>();
    switch (ref.kind) {
    case TableRef::Kind::Named: {
        if (!ref.externalDatabase.empty()) raise(notSupportedError("外部データベース '" + ref.externalDatabase + "' の参照"));
        std::string label = ref.alias.empty() ? ref.name : ref.alias;
        if (auto table = catalog_.openTable(ref.name)) {
            rel->kind = Relation::Kind::Table;
            rel->table = table;
            if (columnsRead_) table->limitColumns(columnsNamed(table->columns(), *columnsRead_));
            for (const auto& c : table->columns()) rel->columns.push_back({label, c.name, c.type});
        } else if (catalog_.viewSql(ref.name)) {
            PlannedQuery q = planView(ref.name);
            rel->kind = Relation::Kind::Derived;
            rel->derived = q.plan;
            for (const auto& c : q.columns) rel->columns.push_back({label, c.name, c.type});
        } else {
            raise(noSuchTableError(ref.name));
        }
        break;
    }
    case TableRef::Kind::Subquery: {
        PlannedQuery q = planSelect(*ref.subquery, outer);
        rel->kind = Relation::Kind::Derived;
        rel->derived = q.plan;
        for (const auto& c : q.columns) rel->columns.push_back({ref.alias, c.name, c.type});
        break;
    }
    case TableRef::Kind::Join: {
        rel->kind = Relation::Kind::Join;
        rel->join = ref.join;
        rel->left = buildRelation(*ref.left, outer, identity);
        rel->right = buildRelation(*ref.right, outer, identity);
        rel->columns = rel->left->columns;
        rel->columns.insert(rel->columns.end(), rel->right->columns.begin(), rel->right->columns.end());
        BindScope scope{rel->columns, nullptr, nullptr, outer};
        std::vector<BoundPtr> conjuncts;
        splitBound(bind(*ref.on, scope), conjuncts);
        size_t leftWidth = rel->left->columns.size();
        for (auto& c : conjuncts) {
            Span s = spanOf(*c);
            bool subquery = containsSubquery(*c);
            if (ref.join == JoinKind::Inner) {
                pushBound(*rel, std::move(c));
            } else if (!subquery && ref.join == JoinKind::Left && within(s, leftWidth, rel->columns.size())) {
                pushBound(*rel->right, shifted(c, -static_cast<long>(leftWidth)));
            } else if (!subquery && ref.join == JoinKind::Right && within(s, 0, leftWidth)) {
                pushBound(*rel->left, std::move(c));
            } else {
                rel->onConditions.push_back(std::move(c));
            }
        }
        break;
    }
    }
    if (identity != RecordIdentity::None && rel->kind != Relation::Kind::Join) {
        ScopeColumn number;
        number.type = ColumnType::Double;
        number.hidden = true;
        rel->columns.push_back(number);
        bool locatable = identity == RecordIdentity::Location && rel->kind == Relation::Kind::Table;
        rel->identity = locatable ? RecordIdentity::Location : RecordIdentity::Number;
    }
    return rel;
}

namespace {

// x IN (SELECT ...) over an indexed x, the subquery independent of the row: a seek per value. Only
// on a source whose seeks read in key order, which tells where its rows lie, so that rows two
// seeks both find come once.
PlanPtr inSubquerySeek(const std::shared_ptr<TableSource>& table, const std::vector<BoundPtr>& conditions, bool locate) {
    if (!table->seeksInKeyOrder()) return nullptr;
    const auto& indexes = table->indexes();
    for (const auto& c : conditions) {
        if (c->op != BoundExpr::Op::InSubquery || c->negated || c->subquery->correlated) continue;
        const BoundExpr& x = *c->args[0];
        if (x.op != BoundExpr::Op::Column || x.level != 0) continue;
        std::optional<size_t> best;
        for (size_t i = 0; i < indexes.size(); ++i)
            if (!indexes[i].columns.empty() && indexes[i].columns[0] == x.index &&
                (!best || indexes[i].columns.size() < indexes[*best].columns.size()))
                best = i;
        if (best) return std::make_shared<InSubquerySeekNode>(table, *best, c, locate);
    }
    return nullptr;
}

}  // namespace

PlanPtr Planner::planTableAccess(Relation& rel, std::vector<BoundPtr>& conditions) {
    using Op = BoundExpr::Op;
    size_t width = rel.columns.size();
    std::vector<BoundPtr> equal(width);
    std::vector<std::optional<SeekBound>> lower(width), upper(width);
    auto usableKey = [](const BoundPtr& e) { return isRowIndependent(*e) && !containsSubquery(*e); };
    auto ownColumn = [](const BoundPtr& e) { return e->op == Op::Column && e->level == 0; };
    for (const auto& c : conditions) {
        if (c->op == Op::Between && !c->negated && ownColumn(c->args[0]) && usableKey(c->args[1]) && usableKey(c->args[2])) {
            size_t col = c->args[0]->index;
            lower[col] = SeekBound{c->args[1], true};
            upper[col] = SeekBound{c->args[2], true};
            continue;
        }
        if (c->op == Op::Like && !c->negated && c->pattern && ownColumn(c->args[0])) {
            // x LIKE 'abc%' reads the keys that begin as "abc" does, unless a range says more.
            std::string_view literal = likeLiteralPrefix(c->args[1]->constant.asText());
            size_t col = c->args[0]->index;
            if (literal.empty() || lower[col] || upper[col]) continue;
            auto prefix = std::make_shared<BoundExpr>();
            prefix->constant = Value::text(std::string(literal));
            prefix->type = ColumnType::Text;
            lower[col] = upper[col] = SeekBound{prefix, true, true};
            continue;
        }
        if (c->op != Op::Binary) continue;
        BinaryOp op = c->binaryOp;
        BoundPtr colSide = c->args[0], valueSide = c->args[1];
        if (!ownColumn(colSide)) {
            std::swap(colSide, valueSide);
            // 5 < x reads as x > 5.
            if (op == BinaryOp::Lt) op = BinaryOp::Gt;
            else if (op == BinaryOp::Le) op = BinaryOp::Ge;
            else if (op == BinaryOp::Gt) op = BinaryOp::Lt;
            else if (op == BinaryOp::Ge) op = BinaryOp::Le;
        }
        if (!ownColumn(colSide) || !usableKey(valueSide)) continue;
        size_t col = colSide->index;
        switch (op) {
        case BinaryOp::Eq: equal[col] = valueSide; break;
        case BinaryOp::Gt: lower[col] = SeekBound{valueSide, false}; break;
        case BinaryOp::Ge: lower[col] = SeekBound{valueSide, true}; break;
        case BinaryOp::Lt: upper[col] = SeekBound{valueSide, false}; break;
        case BinaryOp::Le: upper[col] = SeekBound{valueSide, true}; break;
        default: break;
        }
    }
    const auto& indexes = rel.table->indexes();
    int bestScore = 0;
    size_t bestIndex = 0, bestEqual = 0;
    for (size_t i = 0; i < indexes.size(); ++i) {
        const auto& cols = indexes[i].columns;
        size_t k = 0;
        while (k < cols.size() && cols[k] < width && equal[cols[k]]) ++k;
        bool range = k < cols.size() && cols[k] < width && (lower[cols[k]] || upper[cols[k]]);
        int score = static_cast<int>(k) * 4 + (range ? 2 : 0);
        if (score > 0 && k == cols.size() && indexes[i].unique) score += 1;
        if (score > bestScore) {
            bestScore = score;
            bestIndex = i;
            bestEqual = k;
        }
    }
    bool locate = rel.identity == RecordIdentity::Location;
    if (bestScore == 0) {
        if (PlanPtr seeks = inSubquerySeek(rel.table, conditions, locate)) return seeks;
        return std::make_shared<ScanNode>(rel.table, locate);
    }
    const auto& cols = indexes[bestIndex].columns;
    std::vector<BoundPtr> eq;
    for (size_t k = 0; k < bestEqual; ++k) eq.push_back(equal[cols[k]]);
    std::optional<SeekBound> lo, hi;
    if (bestEqual < cols.size() && cols[bestEqual] < width) {
        lo = lower[cols[bestEqual]];
        hi = upper[cols[bestEqual]];
    }
    return std::make_shared<SeekNode>(rel.table, bestIndex, std::move(eq), std::move(lo), std::move(hi), locate);
}

PlanPtr Planner::materialize(Relation& rel, const BindScope* outer) {
    PlanPtr plan;
    switch (rel.kind) {
    case Relation::Kind::Table:
        plan = planTableAccess(rel, rel.conditions);
        break;
    case Relation::Kind::Derived:
        plan = rel.derived;
        break;
    case Relation::Kind::Join: {
        PlanPtr left = materialize(*rel.left, outer);
        PlanPtr right = materialize(*rel.right, outer);
        std::vector<BoundPtr> joinConditions = rel.onConditions;
        if (rel.join == JoinKind::Inner) {
            joinConditions.insert(joinConditions.end(), rel.conditions.begin(), rel.conditions.end());
            rel.conditions.clear();
        }
        plan = joinPlans(left, rel.left->columns.size(), right, rel.right->columns.size(), rel.join, joinConditions);
        break;
    }
    }
    if (!rel.conditions.empty()) plan = std::make_shared<FilterNode>(plan, rel.conditions);
    if (rel.identity == RecordIdentity::Number) plan = std::make_shared<RowNumberNode>(plan);
    return plan;
}

PlanPtr Planner::joinPlans(PlanPtr left, size_t leftWidth, PlanPtr right, size_t rightWidth, JoinKind kind,
                           const std::vector<BoundPtr>& conditions) {
    std::vector<BoundPtr> leftKeys, rightKeys, residual;
    for (const auto& c : conditions) {
        if (c->op == BoundExpr::Op::Binary && c->binaryOp == BinaryOp::Eq && !containsSubquery(*c)) {
            Span a = spanOf(*c->args[0]), b = spanOf(*c->args[1]);
            size_t total = leftWidth + rightWidth;
            if (within(a, 0, leftWidth) && within(b, leftWidth, total)) {
                leftKeys.push_back(c->args[0]);
                rightKeys.push_back(shifted(c->args[1], -static_cast<long>(leftWidth)));
                continue;
            }
            if (within(b, 0, leftWidth) && within(a, leftWidth, total)) {
                leftKeys.push_back(c->args[1]);
                rightKeys.push_back(shifted(c->args[0], -static_cast<long>(leftWidth)));
                continue;
            }
        }
        residual.push_back(c);
    }
    if (!leftKeys.empty())
        return std::make_shared<HashJoinNode>(left, right, leftWidth, rightWidth, kind, std::move(leftKeys),
                                              std::move(rightKeys), std::move(residual));
    return std::make_shared<NestedLoopJoinNode>(left, right, leftWidth, rightWidth, kind, std::move(residual));
}

PlanPtr Planner::distinctRecords(PlanPtr plan, const std::vector<FromLeaf>& leaves,
                                 const std::vector<BoundPtr>& items) {
    std::vector<size_t> used;
    for (const auto& e : items) collectColumns(*e, used);
    std::vector<size_t> identity;
    for (const auto& leaf : leaves) {
        bool read = std::any_of(used.begin(), used.end(), [&](size_t c) { return c >= leaf.begin && c < leaf.end; });
        if (read) identity.push_back(leaf.rowNumber);
    }
    // Reading from every table (or from none) leaves nothing for DISTINCTROW to fold.
    if (identity.empty() || identity.size() == leaves.size()) return plan;
    return std::make_shared<KeyDistinctNode>(std::move(plan), std::move(identity));
}

PlanPtr Planner::planFrom(const std::vector<TableRefPtr>& from, const ExprPtr& where, const BindScope* outer,
                          const std::vector<SelectItem>* aliases, std::vector<ScopeColumn>& columns,
                          std::vector<FromLeaf>* leaves, RecordIdentity identity) {
    std::vector<RelationPtr> rels;
    std::vector<size_t> offsets;
    for (const auto& ref : from) {
        offsets.push_back(columns.size());
        rels.push_back(buildRelation(*ref, outer, leaves ? identity : RecordIdentity::None));
        columns.insert(columns.end(), rels.back()->columns.begin(), rels.back()->columns.end());
        if (leaves) collectLeaves(*rels.back(), offsets.back(), *leaves);
    }
    std::vector<BoundPtr> remaining;
    if (where) {
        BindScope scope{columns, aliases, nullptr, outer};
        std::vector<BoundPtr> conjuncts;
        splitBound(bind(*where, scope), conjuncts);
        for (auto& c : conjuncts) {
            Span s = spanOf(*c);
            bool placed = false;
            for (size_t i = 0; i < rels.size() && movable(*c); ++i) {
                if (within(s, offsets[i], offsets[i] + rels[i]->columns.size())) {
                    pushBound(*rels[i], shifted(c, -static_cast<long>(offsets[i])));
                    placed = true;
                    break;
                }
            }
            if (!placed) remaining.push_back(std::move(c));
        }
    }
    PlanPtr plan;
    if (rels.empty()) {
        plan = std::make_shared<RowsNode>(std::vector<Row>{Row{}});
    } else {
        plan = materialize(*rels[0], outer);
        for (size_t i = 1; i < rels.size(); ++i) {
            size_t end = offsets[i] + rels[i]->columns.size();
            std::vector<BoundPtr> joinConditions, rest;
            for (auto& c : remaining) {
                Span s = spanOf(*c);
                if (!containsSubquery(*c) && s.any && s.high < end && s.high >= offsets[i]) joinConditions.push_back(c);
                else rest.push_back(c);
            }
            remaining = std::move(rest);
            plan = joinPlans(plan, offsets[i], materialize(*rels[i], outer), rels[i]->columns.size(), JoinKind::Inner,
                             joinConditions);
        }
    }
    if (!remaining.empty()) plan = std::make_shared<FilterNode>(plan, std::move(remaining));
    return plan;
}

PlannedRowTargets Planner::planRowTargets(const std::vector<TableRefPtr>& from, const ExprPtr& where) {
    PlannedRowTargets targets;
    targets.plan = planFrom(from, where, nullptr, nullptr, targets.columns, &targets.leaves, RecordIdentity::Location);
    return targets;
}

}  // namespace jet::sql
