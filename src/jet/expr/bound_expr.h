#pragma once
// Expressions after name resolution: columns are positions in a row of a known scope, names
// that are not columns have become parameter slots, functions are looked up once.
#include <memory>
#include <optional>
#include <unordered_set>
#include <string>
#include <vector>

#include "jet/expr/aggregates.h"
#include "jet/expr/ast.h"
#include "jet/expr/functions.h"
#include "jet/expr/like.h"
#include "jet/expr/plan.h"
#include "jet/expr/value_ops.h"

namespace jet::sql {

// A subquery inside an expression. An uncorrelated one is run once and its answer kept.
struct SubqueryState {
    PlanPtr plan;
    bool correlated = false;
    mutable bool cached = false;
    mutable std::vector<Value> firstColumn;  // the first column's values (up to two for a scalar)
    mutable std::unordered_set<Value, ValueGroupHash, ValueGroupEqual> valueSet;  // IN: non-Null values
    mutable bool setHasNull = false;
};

struct BoundExpr;
using BoundPtr = std::shared_ptr<BoundExpr>;

struct BoundExpr {
    enum class Op {
        Constant, Column, Param, Unary, Binary, Function, IIf, Like, Between, InList, InSubquery, Exists,
        ScalarSubquery, Quantified, IsNull,
    };
    Op op = Op::Constant;
    Value constant;
    int level = 0;       // Column: 0 = own row, 1 = the enclosing query's row, ...
    size_t index = 0;    // Column position or parameter slot
    BinaryOp binaryOp = BinaryOp::Add;
    UnaryOp unaryOp = UnaryOp::Neg;
    bool negated = false;
    bool all = false;    // Quantified ALL
    const FunctionDef* function = nullptr;
    std::shared_ptr<LikePattern> pattern;  // a constant LIKE pattern, compiled once
    std::vector<BoundPtr> args;
    std::shared_ptr<SubqueryState> subquery;
    ColumnType type = ColumnType::Text;    // the result type as far as it is known before running
    // The source span, for names and messages (offsets into the statement text, as in Expr).
    std::shared_ptr<const std::string> source;
    size_t pos = 0, end = 0;

    std::string text() const { return spanText(source, pos, end); }
};

// One aggregate call of a grouped query, bound to its argument.
struct AggregateSpec {
    AggregateKind kind = AggregateKind::CountStar;
    BoundPtr argument;  // null for Count(*)
};

Value evaluate(const BoundExpr& e, const EvalScope& scope, ExecContext& ctx);
bool evaluateCondition(const BoundExpr& e, const EvalScope& scope, ExecContext& ctx);

// Runs the subquery of an IN (x IN (SELECT ...)) into its set of values (subquery->valueSet), as
// evaluating the IN would; a subquery that does not depend on the row runs once.
void readInSubquery(const BoundExpr& in, const EvalScope& scope, ExecContext& ctx);

// Whether the expression reads no column of its own row (it may read parameters and the rows of
// enclosing queries), so it can be evaluated once before reading a table.
bool isRowIndependent(const BoundExpr& e);
// The positions of own-row columns that the expression reads (not looking into subqueries).
void collectColumns(const BoundExpr& e, std::vector<size_t>& out);
bool containsSubquery(const BoundExpr& e);
// Structural equality, used to match SELECT expressions with GROUP BY expressions.
bool sameBound(const BoundExpr& a, const BoundExpr& b);

}  // namespace jet::sql
