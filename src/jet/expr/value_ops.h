#pragma once
// The operators of Jet SQL expressions over jet::Value, with the expression service's variant
// rules: Null propagates, the result takes the wider operand type (Byte < Integer < Long < Single
// < Double < Currency < Decimal, Long with Single giving Double), and an integer result that
// overflows widens (Byte -> Integer -> Long -> Double) instead of failing. Errors are raised as
// JetException (see value_ops_errors.h).
#include <cstddef>
#include <optional>

#include "jet/common/value.h"

namespace jet::sql {

Value add(const Value& a, const Value& b);       // +  (text + text concatenates; Null propagates)
Value subtract(const Value& a, const Value& b);  // -
Value multiply(const Value& a, const Value& b);  // *
Value divide(const Value& a, const Value& b);    // /  Double (Decimal with a Decimal); 0 divisor fails
Value intDivide(const Value& a, const Value& b); // \  operands rounded to whole numbers first
Value modulo(const Value& a, const Value& b);    // Mod
Value power(const Value& a, const Value& b);     // ^  Double
Value negate(const Value& a);                    // unary -
Value concat(const Value& a, const Value& b);    // &  Null counts as ""; Null & Null is Null

// SQL comparison: nullopt when either side is Null; <0, 0, >0 otherwise. Numbers (and dates,
// booleans as -1/0) compare by value, text by the current collation (collation.h); text against
// a number or a date is a type mismatch, as Jet reports it in criteria.
std::optional<int> compare(const Value& a, const Value& b);

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
// The value of a comparison operator: Boolean, or Null when either side is Null.
Value compareValues(CompareOp op, const Value& a, const Value& b);

// Three-valued logic with True = -1. On Booleans these are the logical operators; on other
// numbers they work bit by bit on Long values, as the expression service does.
Value logicalAnd(const Value& a, const Value& b);
Value logicalOr(const Value& a, const Value& b);
Value logicalXor(const Value& a, const Value& b);
Value logicalEqv(const Value& a, const Value& b);
Value logicalImp(const Value& a, const Value& b);
Value logicalNot(const Value& a);

// nullopt for Null; nonzero numbers and "True"-like text are true.
std::optional<bool> toBool(const Value& v);
// Whether a WHERE/HAVING/ON condition keeps the row: true only for a non-Null true value.
bool isTruthy(const Value& v);

// A total order for ORDER BY, GROUP BY and DISTINCT: Null first, then numbers and dates by value,
// then text (by the current collation, ties broken by the exact text so the order is stable), then
// binaries, then GUIDs.
int orderCompare(const Value& a, const Value& b);
// Whether two values fall in the same group (Null with Null, 1 with 1.0, "a" with "A": texts the
// current collation holds equal).
bool sameGroup(const Value& a, const Value& b);
// A hash consistent with sameGroup.
size_t groupHash(const Value& v);

struct ValueOrderLess {
    bool operator()(const Value& a, const Value& b) const { return orderCompare(a, b) < 0; }
};
struct ValueGroupHash {
    size_t operator()(const Value& v) const { return groupHash(v); }
};
struct ValueGroupEqual {
    bool operator()(const Value& a, const Value& b) const { return sameGroup(a, b); }
};

}  // namespace jet::sql
