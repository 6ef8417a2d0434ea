/*
 * Evaluates bound expression trees against a row scope under three-valued logic, where Null is the
 * unknown value. evaluate dispatches on each node's op, reads columns through a chain of outer
 * scopes, and passes arithmetic, comparison and logical operators to the value operations.
 * Subqueries go through readSubquery, which stores the first column (or a hash set of it) in the
 * node's SubqueryState; an uncorrelated one is read once and reused, while a correlated one is
 * rerun on every call. The remaining functions walk a tree without evaluating it, to tell whether
 * it reads the current row or a subquery, and whether two bound trees match.
 */
#include "jet/expr/bound_expr.h"
#include "jet/expr/conversions.h"
#include "jet/expr/sql_errors.h"
#include "jet/expr/text_util.h"
#include "jet/expr/value_ops.h"

namespace jet::sql {

namespace {

// Only meaningful for the six comparison ops; any other op falls to GreaterEqual, so callers reach
// it only after every arithmetic and logical op has been handled.
CompareOp compareOpOf(BinaryOp op) {
    switch (op) {
    case BinaryOp::Eq: return CompareOp::Equal;
    case BinaryOp::Ne: return CompareOp::NotEqual;
    case BinaryOp::Lt: return CompareOp::Less;
    case BinaryOp::Le: return CompareOp::LessEqual;
    case BinaryOp::Gt: return CompareOp::Greater;
    default: return CompareOp::GreaterEqual;
    }
}

// An unknown result (nullopt) becomes Null rather than False.
Value fromOptionalBool(std::optional<bool> b) { return b ? Value::boolean(*b) : Value(); }

Value applyBinary(BinaryOp op, const Value& a, const Value& b) {
    switch (op) {
    case BinaryOp::Add: return add(a, b);
    case BinaryOp::Sub: return subtract(a, b);
    case BinaryOp::Mul: return multiply(a, b);
    case BinaryOp::Div: return divide(a, b);
    case BinaryOp::IntDiv: return intDivide(a, b);
    case BinaryOp::Mod: return modulo(a, b);
    case BinaryOp::Pow: return power(a, b);
    case BinaryOp::Concat: return concat(a, b);
    case BinaryOp::And: return logicalAnd(a, b);
    case BinaryOp::Or: return logicalOr(a, b);
    case BinaryOp::Xor: return logicalXor(a, b);
    case BinaryOp::Eqv: return logicalEqv(a, b);
    case BinaryOp::Imp: return logicalImp(a, b);
    default: return compareValues(compareOpOf(op), a, b);
    }
}

// Walks e.level scopes outward, so level 0 is the current row and level 1 the enclosing query's
// row. A scope chain that is too short, a missing row or an index past the row's end all give a
// shared static Null instead of failing. The result refers into the row, so it is only valid while
// that row is unchanged.
const Value& columnValue(const BoundExpr& e, const EvalScope& scope) {
    const EvalScope* s = &scope;
    for (int i = 0; i < e.level && s; ++i) s = s->outer;
    static const Value null;
    if (!s || !s->row || e.index >= s->row->size()) return null;
    return (*s->row)[e.index];
}

// Reads the subquery's first column: all values for IN, at most two for a scalar, one for EXISTS.
void readSubquery(const SubqueryState& sq, const EvalScope& scope, ExecContext& ctx, size_t limit, bool intoSet) {
    // A cached uncorrelated result is reused as is; a correlated one depends on the outer row and
    // is cleared and read again.
    if (sq.cached && !sq.correlated) return;
    sq.firstColumn.clear();
    sq.valueSet.clear();
    sq.setHasNull = false;
    auto it = sq.plan->open(ctx, &scope);
    Row row;
    // The limit counts firstColumn only; in set mode firstColumn stays empty, so the set is filled
    // from every row.
    while (sq.firstColumn.size() < limit && it->next(row)) {
        Value v = row.empty() ? Value() : row[0];
        if (intoSet) {
            // A Null is never put in the set; it is only remembered, so that a failed IN can
            // return Null instead of False.
            if (v.isNull()) sq.setHasNull = true;
            else sq.valueSet.insert(std::move(v));
            continue;
        }
        sq.firstColumn.push_back(std::move(v));
    }
    sq.cached = true;
}

// A Null left side gives Null without reading the list or the subquery. Otherwise the result is
// True on a match, Null when no match was found but some candidate was Null, and False otherwise.
// For example, 3 IN (1, Null) is Null while 1 IN (1, Null) is True.
Value evaluateIn(const BoundExpr& e, const EvalScope& scope, ExecContext& ctx) {
    Value x = evaluate(*e.args[0], scope, ctx);
    if (x.isNull()) return Value();
    bool sawNull = false;
    bool found = false;
    if (e.op == BoundExpr::Op::InSubquery) {
        readSubquery(*e.subquery, scope, ctx, SIZE_MAX, true);
        found = e.subquery->valueSet.count(x) > 0;
        // The hash groups 1 with "1" apart, but SQL = would reject text against a number; a
        // direct compare keeps that error where the set cannot tell.
        if (found) (void)compare(x, *e.subquery->valueSet.find(x));
        sawNull = e.subquery->setHasNull;
    } else {
        // The loop stops at the first match, so list items after it are never evaluated.
        for (size_t i = 1; i < e.args.size() && !found; ++i) {
            auto c = compare(x, evaluate(*e.args[i], scope, ctx));
            if (!c) sawNull = true;
            else if (*c == 0) found = true;
        }
    }
    Value result = found ? Value::boolean(true) : sawNull ? Value() : Value::boolean(false);
    return e.negated ? logicalNot(result) : result;
}

// ANY returns True at its first true comparison and ALL returns False at its first false one. Null
// comparisons are skipped but remembered, so Null is returned when no decisive row was found. With
// no rows at all, ALL gives True and ANY gives False.
Value evaluateQuantified(const BoundExpr& e, const EvalScope& scope, ExecContext& ctx) {
    Value x = evaluate(*e.args[0], scope, ctx);
    readSubquery(*e.subquery, scope, ctx, SIZE_MAX, false);
    bool sawNull = false;
    for (const Value& v : e.subquery->firstColumn) {
        Value c = compareValues(compareOpOf(e.binaryOp), x, v);
        if (c.isNull()) {
            sawNull = true;
            continue;
        }
        bool t = isTruthy(c);
        if (e.all && !t) return Value::boolean(false);
        if (!e.all && t) return Value::boolean(true);
    }
    if (sawNull) return Value();
    return Value::boolean(e.all);
}

}  // namespace

// Fills the IN subquery's value set without evaluating the left side, using the same cache rules
// as evaluation.
void readInSubquery(const BoundExpr& in, const EvalScope& scope, ExecContext& ctx) {
    readSubquery(*in.subquery, scope, ctx, SIZE_MAX, true);
}

Value evaluate(const BoundExpr& e, const EvalScope& scope, ExecContext& ctx) {
    using Op = BoundExpr::Op;
    switch (e.op) {
    case Op::Constant: return e.constant;
    case Op::Column: return columnValue(e, scope);
    // A parameter index beyond the supplied parameters reads as Null.
    case Op::Param: return e.index < ctx.params.size() ? ctx.params[e.index] : Value();
    case Op::Unary: {
        Value v = evaluate(*e.args[0], scope, ctx);
        if (e.unaryOp == UnaryOp::Neg) return negate(v);
        if (e.unaryOp == UnaryOp::Not) return logicalNot(v);
        // Any unary op other than Neg and Not returns its operand unchanged.
        return v;
    }
    case Op::Binary: {
        Value a = evaluate(*e.args[0], scope, ctx);
        // And/Or still need the right side when the left is Null (Null And False is False).
        if (e.binaryOp == BinaryOp::And && !a.isNull() && toBool(a) == false) return Value::boolean(false);
        // Or stops early only on a left side that is a Boolean True; any other kind of left value
        // still evaluates the right side.
        if (e.binaryOp == BinaryOp::Or && !a.isNull() && a.kind() == ValueKind::Boolean && a.asBoolean())
            return Value::boolean(true);
        return applyBinary(e.binaryOp, a, evaluate(*e.args[1], scope, ctx));
    }
    case Op::Function: {
        std::vector<Value> args;
        args.reserve(e.args.size());
        // Every argument is evaluated before the call, so functions never see lazy arguments.
        for (const auto& a : e.args) args.push_back(evaluate(*a, scope, ctx));
        return callFunction(*e.function, args);
    }
    case Op::IIf: {
        // Only the chosen branch runs, so IIf(x = 0, 0, 1 / x) never divides by zero.
        bool cond = isTruthy(evaluate(*e.args[0], scope, ctx));
        return evaluate(*e.args[cond ? 1 : 2], scope, ctx);
    }
    case Op::Like: {
        // A column is matched where it lies in the row, without a copy of its text.
        Value computed;
        const Value& text = e.args[0]->op == Op::Column ? columnValue(*e.args[0], scope)
                                                        : (computed = evaluate(*e.args[0], scope, ctx));
        std::optional<bool> m;
        if (e.pattern) {
            // A precompiled pattern is used when present; Null text leaves m empty, so the result
            // is Null, and non-text values are matched on their text form.
            if (!text.isNull()) m = e.pattern->matches(text.kind() == ValueKind::Text ? text.asText() : toText(text));
        } else {
            m = like(text, evaluate(*e.args[1], scope, ctx));
        }
        // Negation applies only to a known result, so NOT LIKE on Null stays Null.
        if (m && e.negated) m = !*m;
        return fromOptionalBool(m);
    }
    case Op::Between: {
        Value x = evaluate(*e.args[0], scope, ctx);
        // The tested value is evaluated once and compared with both bounds, which are always both
        // evaluated.
        Value r = logicalAnd(compareValues(CompareOp::GreaterEqual, x, evaluate(*e.args[1], scope, ctx)),
                             compareValues(CompareOp::LessEqual, x, evaluate(*e.args[2], scope, ctx)));
        return e.negated ? logicalNot(r) : r;
    }
    case Op::InList:
    case Op::InSubquery: return evaluateIn(e, scope, ctx);
    case Op::Exists: {
        readSubquery(*e.subquery, scope, ctx, 1, false);
        bool any = !e.subquery->firstColumn.empty();
        return Value::boolean(e.negated ? !any : any);
    }
    case Op::ScalarSubquery: {
        // A limit of 2 reads just enough rows to detect a second row without draining the
        // subquery.
        readSubquery(*e.subquery, scope, ctx, 2, false);
        if (e.subquery->firstColumn.size() > 1) raise(subqueryManyRowsError());
        return e.subquery->firstColumn.empty() ? Value() : e.subquery->firstColumn[0];
    }
    case Op::Quantified: return evaluateQuantified(e, scope, ctx);
    case Op::IsNull: {
        bool isNull = evaluate(*e.args[0], scope, ctx).isNull();
        return Value::boolean(e.negated ? !isNull : isNull);
    }
    }
    // Reached only by an op that the switch does not list, which gives Null.
    return Value();
}

bool evaluateCondition(const BoundExpr& e, const EvalScope& scope, ExecContext& ctx) {
    return isTruthy(evaluate(e, scope, ctx));
}

// Columns of outer scopes (level above 0), parameters and constants count as independent; a column
// of the current row or any subquery anywhere in the tree does not.
bool isRowIndependent(const BoundExpr& e) {
    if (e.op == BoundExpr::Op::Column && e.level == 0) return false;
    if (e.subquery) return false;
    for (const auto& a : e.args)
        if (!isRowIndependent(*a)) return false;
    return true;
}

// Appends the indices of current-row columns in tree order, keeping duplicates; outer-scope
// columns are left out.
void collectColumns(const BoundExpr& e, std::vector<size_t>& out) {
    if (e.op == BoundExpr::Op::Column && e.level == 0) out.push_back(e.index);
    for (const auto& a : e.args) collectColumns(*a, out);
}

bool containsSubquery(const BoundExpr& e) {
    if (e.subquery) return true;
    for (const auto& a : e.args)
        if (containsSubquery(*a)) return true;
    return false;
}

// Structural equality of two bound trees: same op, same child count, the op-specific field, then
// each child in order. For every other op only the negated flag is compared, and a subquery on
// either side always makes the trees unequal.
bool sameBound(const BoundExpr& a, const BoundExpr& b) {
    if (a.op != b.op || a.args.size() != b.args.size()) return false;
    switch (a.op) {
    case BoundExpr::Op::Constant:
        if (!(a.constant == b.constant)) return false;
        break;
    case BoundExpr::Op::Column:
    case BoundExpr::Op::Param:
        if (a.level != b.level || a.index != b.index) return false;
        break;
    case BoundExpr::Op::Binary:
        if (a.binaryOp != b.binaryOp) return false;
        break;
    case BoundExpr::Op::Unary:
        if (a.unaryOp != b.unaryOp) return false;
        break;
    case BoundExpr::Op::Function:
        if (a.function != b.function) return false;
        break;
    default:
        if (a.negated != b.negated || a.subquery || b.subquery) return false;
    }
    for (size_t i = 0; i < a.args.size(); ++i)
        if (!sameBound(*a.args[i], *b.args[i])) return false;
    return true;
}

}  // namespace jet::sql
