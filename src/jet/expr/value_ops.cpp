#include "jet/expr/value_ops.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "jet/expr/collation.h"
#include "jet/expr/conversions.h"
#include "jet/expr/datetime.h"
#include "jet/expr/value_ops_errors.h"

namespace jet::sql {

namespace {

using i128 = __int128;

// The precision ladder of the variant arithmetic, least to most precise.
enum class Rank { Byte, Integer, Long, Single, Double, Currency, Decimal };

enum class ArithOp { Add, Subtract, Multiply };

struct Operand {
    Value value;  // Byte, Integer, Long, Single, Double, Currency or Decimal
    Rank rank;
    bool wasDate = false;
};

Operand numericOperand(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Boolean: return {Value::integer(v.asBoolean() ? -1 : 0), Rank::Integer};
    case ValueKind::Byte: return {v, Rank::Byte};
    case ValueKind::Integer: return {v, Rank::Integer};
    case ValueKind::Long: return {v, Rank::Long};
    case ValueKind::Single: return {v, Rank::Single};
    case ValueKind::Double: return {v, Rank::Double};
    case ValueKind::Currency: return {v, Rank::Currency};
    case ValueKind::Decimal: return {v, Rank::Decimal};
    case ValueKind::DateTime: return {Value::dbl(v.asDateTime().days), Rank::Double, true};
    case ValueKind::Text: return {Value::dbl(toDouble(v)), Rank::Double};
    default: raiseTypeMismatch();
    }
}

int64_t wholeOf(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Byte: return v.asByte();
    case ValueKind::Integer: return v.asInteger();
    default: return v.asLong();
    }
}

// An integer result in the narrowest type at or above `rank` that holds it, up to Double.
Value fitWhole(i128 r, Rank rank) {
    if (rank == Rank::Byte && r >= 0 && r <= 255) return Value::byte(static_cast<uint8_t>(r));
    if (rank <= Rank::Integer && r >= -32768 && r <= 32767) return Value::integer(static_cast<int16_t>(r));
    if (r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())
        return Value::longInt(static_cast<int32_t>(r));
    return Value::dbl(static_cast<double>(r));
}

Value finiteDouble(double d) {
    if (!std::isfinite(d)) raiseOverflow();
    return Value::dbl(d);
}

i128 roundedQuotient(i128 num, i128 den) {  // half to even
    i128 q = num / den, r = num % den;
    i128 twice = 2 * (r < 0 ? -r : r), absDen = den < 0 ? -den : den;
    bool negative = (num < 0) != (den < 0);
    if (twice > absDen || (twice == absDen && (q % 2 != 0))) q += negative ? -1 : 1;
    return q;
}

Value currencyResult(i128 scaled) {
    if (scaled < std::numeric_limits<int64_t>::min() || scaled > std::numeric_limits<int64_t>::max()) raiseOverflow();
    return Value::currency(static_cast<int64_t>(scaled));
}

// Decimals as signed 128-bit integers with a scale.
struct WideDecimal {
    i128 value;
    int scale;
};

WideDecimal wide(const DecimalValue& d) {
    i128 v = static_cast<i128>(d.magnitude);
    return {d.negative ? -v : v, d.scale};
}

i128 tenTo(int n) {
    i128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

Value decimalResult(i128 value, int scale) {
    const i128 limit = static_cast<i128>(1) << 96;
    while ((value >= limit || value <= -limit || scale > 28) && scale > 0) {
        value = roundedQuotient(value, 10);
        --scale;
    }
    if (value >= limit || value <= -limit) raiseOverflow();
    DecimalValue d;
    d.negative = value < 0;
    d.magnitude = static_cast<unsigned __int128>(value < 0 ? -value : value);
    d.scale = static_cast<uint8_t>(scale);
    return Value::decimal(d);
}

bool mulOverflows(i128 a, i128 b) {
    if (a == 0 || b == 0) return false;
    i128 r;
    return __builtin_mul_overflow(a, b, &r);
}

Value decimalArith(ArithOp op, const DecimalValue& x, const DecimalValue& y) {
    WideDecimal a = wide(x), b = wide(y);
    if (op == ArithOp::Multiply) {
        if (!mulOverflows(a.value, b.value)) return decimalResult(a.value * b.value, a.scale + b.scale);
        auto d = decimalFromDouble(decimalToDouble(x) * decimalToDouble(y));
        if (!d) raiseOverflow();
        return Value::decimal(*d);
    }
    int scale = std::max(a.scale, b.scale);
    if (mulOverflows(a.value, tenTo(scale - a.scale)) || mulOverflows(b.value, tenTo(scale - b.scale))) {
        // Too far apart to align exactly: the small fraction cannot survive in 96 bits anyway.
        double l = decimalToDouble(x), r = decimalToDouble(y);
        auto d = decimalFromDouble(op == ArithOp::Add ? l + r : l - r);
        if (!d) raiseOverflow();
        return Value::decimal(*d);
    }
    i128 av = a.value * tenTo(scale - a.scale), bv = b.value * tenTo(scale - b.scale);
    return decimalResult(op == ArithOp::Add ? av + bv : av - bv, scale);
}

Value arithmetic(ArithOp op, const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return Value();
    Operand x = numericOperand(a), y = numericOperand(b);
    if (x.wasDate || y.wasDate) {
        double l = x.value.kind() == ValueKind::Double ? x.value.asDouble() : toDouble(x.value);
        double r = y.value.kind() == ValueKind::Double ? y.value.asDouble() : toDouble(y.value);
        double result = op == ArithOp::Add ? l + r : op == ArithOp::Subtract ? l - r : l * r;
        bool dateResult = op == ArithOp::Add || (op == ArithOp::Subtract && !(x.wasDate && y.wasDate));
        if (!dateResult) return finiteDouble(result);
        if (!isValidSerial(result)) raiseOverflow();
        return Value::dateTime(result);
    }
    Rank rank = std::max(x.rank, y.rank);
    // Long with Single needs Double's precision.
    if (rank == Rank::Single && (x.rank == Rank::Long || y.rank == Rank::Long)) rank = Rank::Double;
    switch (rank) {
    case Rank::Byte:
    case Rank::Integer:
    case Rank::Long: {
        i128 l = wholeOf(x.value), r = wholeOf(y.value);
        return fitWhole(op == ArithOp::Add ? l + r : op == ArithOp::Subtract ? l - r : l * r, rank);
    }
    case Rank::Single:
    case Rank::Double: {
        double l = toDouble(x.value), r = toDouble(y.value);
        double result = op == ArithOp::Add ? l + r : op == ArithOp::Subtract ? l - r : l * r;
        if (rank == Rank::Single && std::fabs(result) <= std::numeric_limits<float>::max())
            return Value::single(static_cast<float>(result));
        return finiteDouble(result);
    }
    case Rank::Currency: {
        i128 l = toCurrency(x.value).scaled, r = toCurrency(y.value).scaled;
        if (op == ArithOp::Multiply) return currencyResult(roundedQuotient(l * r, 10000));
        return currencyResult(op == ArithOp::Add ? l + r : l - r);
    }
    case Rank::Decimal:
        return decimalArith(op, toDecimal(x.value), toDecimal(y.value));
    }
    raiseTypeMismatch();
}

// The operands of \ and Mod: whole numbers, rounded half to even, in Byte, Integer or Long.
struct WholeOperand {
    int64_t value;
    Rank rank;
};

WholeOperand wholeOperand(const Value& v) {
    Operand o = numericOperand(v);
    if (o.rank <= Rank::Long) return {wholeOf(o.value), o.rank};
    return {toLong(o.value), Rank::Long};
}

bool isIntegerLike(ValueKind k) {
    return k == ValueKind::Boolean || k == ValueKind::Byte || k == ValueKind::Integer || k == ValueKind::Long;
}

int64_t integerLike(const Value& v) {
    if (v.kind() == ValueKind::Boolean) return v.asBoolean() ? -1 : 0;
    return wholeOf(v);
}

int compareNumbers(const Value& a, const Value& b) {
    if (isIntegerLike(a.kind()) && isIntegerLike(b.kind())) {
        int64_t x = integerLike(a), y = integerLike(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.kind() == ValueKind::Currency && b.kind() == ValueKind::Currency) {
        int64_t x = a.asCurrency().scaled, y = b.asCurrency().scaled;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.kind() == ValueKind::Decimal || b.kind() == ValueKind::Decimal) {
        if (a.kind() == b.kind() || a.kind() == ValueKind::Currency || b.kind() == ValueKind::Currency ||
            isIntegerLike(a.kind()) || isIntegerLike(b.kind())) {
            WideDecimal x = wide(toDecimal(a)), y = wide(toDecimal(b));
            int scale = std::max(x.scale, y.scale);
            if (!mulOverflows(x.value, tenTo(scale - x.scale)) && !mulOverflows(y.value, tenTo(scale - y.scale))) {
                i128 l = x.value * tenTo(scale - x.scale), r = y.value * tenTo(scale - y.scale);
                return l < r ? -1 : (l > r ? 1 : 0);
            }
        }
    }
    double x = toDouble(a), y = toDouble(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int compareBytes(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
    int c = std::memcmp(a, b, std::min(an, bn));
    if (c != 0) return c < 0 ? -1 : 1;
    return an == bn ? 0 : (an < bn ? -1 : 1);
}

// The families that compare with each other; values of different families never do.
enum class Family { Null, Number, Text, Binary, Guid };

Family familyOf(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Null: return Family::Null;
    case ValueKind::Text: return Family::Text;
    case ValueKind::Binary: return Family::Binary;
    case ValueKind::Guid: return Family::Guid;
    default: return Family::Number;
    }
}

int compareSameFamily(const Value& a, const Value& b) {
    switch (familyOf(a)) {
    case Family::Null: return 0;
    case Family::Number: return compareNumbers(a, b);
    case Family::Text: return currentCollation().compare(a.asText(), b.asText());
    case Family::Binary: {
        const Bytes &x = a.asBinary(), &y = b.asBinary();
        return compareBytes(x.data(), x.size(), y.data(), y.size());
    }
    case Family::Guid: return compareBytes(a.asGuid().bytes.data(), 16, b.asGuid().bytes.data(), 16);
    }
    return 0;
}

// A Boolean when both sides are Booleans, else a Long worked bit by bit.
enum class BitOp { And, Or, Xor, Eqv, Imp };

int64_t applyBits(BitOp op, int64_t a, int64_t b) {
    switch (op) {
    case BitOp::And: return a & b;
    case BitOp::Or: return a | b;
    case BitOp::Xor: return a ^ b;
    case BitOp::Eqv: return ~(a ^ b);
    case BitOp::Imp: return ~a | b;
    }
    return 0;
}

int64_t bitsOf(const Value& v) {
    if (v.kind() == ValueKind::Boolean) return v.asBoolean() ? -1 : 0;
    if (v.kind() == ValueKind::Text) {
        // "True"/"False" read as booleans, other text as numbers.
        auto b = toBool(v);
        return *b ? -1 : 0;
    }
    return toLong(v);
}

Value bitsResult(const Value& a, const Value& b, int64_t r) {
    bool booleans = a.kind() == ValueKind::Boolean && b.kind() == ValueKind::Boolean;
    if (booleans) return Value::boolean(r != 0);
    return fitWhole(r, Rank::Integer);
}

// Null with a known side: the known side decides when it settles the result on its own.
Value logical(BitOp op, const Value& a, const Value& b) {
    if (!a.isNull() && !b.isNull()) return bitsResult(a, b, applyBits(op, bitsOf(a), bitsOf(b)));
    if (a.isNull() && b.isNull()) return Value();
    const Value& known = a.isNull() ? b : a;
    int64_t k = bitsOf(known);
    auto settled = [&](int64_t r) { return known.kind() == ValueKind::Boolean ? Value::boolean(r != 0) : fitWhole(r, Rank::Integer); };
    switch (op) {
    case BitOp::And:
        if (k == 0) return settled(0);
        return Value();
    case BitOp::Or:
        if (k == -1) return settled(-1);
        return Value();
    case BitOp::Imp:
        if (a.isNull() && k == -1) return settled(-1);  // Null Imp True
        if (b.isNull() && k == 0) return settled(-1);   // False Imp Null
        return Value();
    default:
        return Value();
    }
}

}  // namespace

Value add(const Value& a, const Value& b) {
    if (a.kind() == ValueKind::Text && b.kind() == ValueKind::Text) return Value::text(a.asText() + b.asText());
    return arithmetic(ArithOp::Add, a, b);
}

Value subtract(const Value& a, const Value& b) { return arithmetic(ArithOp::Subtract, a, b); }

Value multiply(const Value& a, const Value& b) { return arithmetic(ArithOp::Multiply, a, b); }

Value divide(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return Value();
    Operand x = numericOperand(a), y = numericOperand(b);
    if (x.rank == Rank::Decimal || y.rank == Rank::Decimal) {
        DecimalValue divisor = toDecimal(y.value);
        if (divisor.magnitude == 0) {
            if (toDecimal(x.value).magnitude == 0) raiseOverflow();
            raiseDivisionByZero();
        }
        auto d = decimalFromDouble(decimalToDouble(toDecimal(x.value)) / decimalToDouble(divisor));
        if (!d) raiseOverflow();
        return Value::decimal(*d);
    }
    double l = toDouble(x.value), r = toDouble(y.value);
    if (r == 0) {
        if (l == 0) raiseOverflow();  // 0 / 0 is reported as an overflow
        raiseDivisionByZero();
    }
    return finiteDouble(l / r);
}

Value intDivide(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return Value();
    WholeOperand x = wholeOperand(a), y = wholeOperand(b);
    if (y.value == 0) raiseDivisionByZero();
    return fitWhole(static_cast<i128>(x.value) / y.value, std::max(x.rank, y.rank));
}

Value modulo(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return Value();
    WholeOperand x = wholeOperand(a), y = wholeOperand(b);
    if (y.value == 0) raiseDivisionByZero();
    return fitWhole(static_cast<i128>(x.value) % y.value, std::max(x.rank, y.rank));
}

Value power(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return Value();
    double base = toDouble(numericOperand(a).value), exponent = toDouble(numericOperand(b).value);
    if (base == 0 && exponent < 0) raiseInvalidArgument();
    if (base < 0 && exponent != std::trunc(exponent)) raiseInvalidArgument();
    return finiteDouble(std::pow(base, exponent));
}

Value negate(const Value& a) {
    if (a.isNull()) return Value();
    if (a.kind() == ValueKind::DateTime) {
        double d = -a.asDateTime().days;
        if (!isValidSerial(d)) raiseOverflow();
        return Value::dateTime(d);
    }
    Operand x = numericOperand(a);
    switch (x.rank) {
    case Rank::Byte:
    case Rank::Integer:
    case Rank::Long:
        return fitWhole(-static_cast<i128>(wholeOf(x.value)), x.rank == Rank::Byte ? Rank::Integer : x.rank);
    case Rank::Single: return Value::single(-x.value.asSingle());
    case Rank::Double: return Value::dbl(-x.value.asDouble());
    case Rank::Currency: return currencyResult(-static_cast<i128>(x.value.asCurrency().scaled));
    case Rank::Decimal: {
        DecimalValue d = x.value.asDecimal();
        d.negative = !d.negative && d.magnitude != 0;
        return Value::decimal(d);
    }
    }
    raiseTypeMismatch();
}

Value concat(const Value& a, const Value& b) {
    if (a.isNull() && b.isNull()) return Value();
    return Value::text(toTextOrEmpty(a) + toTextOrEmpty(b));
}

std::optional<int> compare(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return std::nullopt;
    Family fa = familyOf(a), fb = familyOf(b);
    if (fa != fb) raiseCriteriaMismatch();
    return compareSameFamily(a, b);
}

Value compareValues(CompareOp op, const Value& a, const Value& b) {
    auto c = compare(a, b);
    if (!c) return Value();
    switch (op) {
    case CompareOp::Equal: return Value::boolean(*c == 0);
    case CompareOp::NotEqual: return Value::boolean(*c != 0);
    case CompareOp::Less: return Value::boolean(*c < 0);
    case CompareOp::LessEqual: return Value::boolean(*c <= 0);
    case CompareOp::Greater: return Value::boolean(*c > 0);
    case CompareOp::GreaterEqual: return Value::boolean(*c >= 0);
    }
    return Value();
}

Value logicalAnd(const Value& a, const Value& b) { return logical(BitOp::And, a, b); }
Value logicalOr(const Value& a, const Value& b) { return logical(BitOp::Or, a, b); }
Value logicalXor(const Value& a, const Value& b) { return logical(BitOp::Xor, a, b); }
Value logicalEqv(const Value& a, const Value& b) { return logical(BitOp::Eqv, a, b); }
Value logicalImp(const Value& a, const Value& b) { return logical(BitOp::Imp, a, b); }

Value logicalNot(const Value& a) {
    if (a.isNull()) return Value();
    if (a.kind() == ValueKind::Boolean) return Value::boolean(!a.asBoolean());
    return fitWhole(~bitsOf(a), Rank::Integer);
}

std::optional<bool> toBool(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return toBoolean(v);
}

bool isTruthy(const Value& v) {
    auto b = toBool(v);
    return b && *b;
}

int orderCompare(const Value& a, const Value& b) {
    Family fa = familyOf(a), fb = familyOf(b);
    if (fa != fb) return fa < fb ? -1 : 1;
    int c = compareSameFamily(a, b);
    if (c != 0 || fa != Family::Text) return c;
    // Equal when folded: the exact text decides, so a sort is repeatable.
    int exact = a.asText().compare(b.asText());
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

bool sameGroup(const Value& a, const Value& b) {
    Family fa = familyOf(a), fb = familyOf(b);
    return fa == fb && compareSameFamily(a, b) == 0;
}

size_t groupHash(const Value& v) {
    switch (familyOf(v)) {
    case Family::Null: return 0x9e3779b9u;
    case Family::Number: {
        double d = toDouble(v);
        if (d == 0) d = 0;  // -0 and 0 group together
        return std::hash<double>()(d);
    }
    case Family::Text: {
        thread_local std::string key;
        key.clear();
        currentCollation().appendKey(key, v.asText());
        return std::hash<std::string>()(key);
    }
    case Family::Binary: {
        const Bytes& b = v.asBinary();
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
    case Family::Guid:
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(v.asGuid().bytes.data()), 16));
    }
    return 0;
}

}  // namespace jet::sql
