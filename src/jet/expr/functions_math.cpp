// The numeric functions. Int, Fix, Abs and Round keep the type of their argument (text becomes
// Double), as the variant forms of the VBA functions do.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "jet/expr/conversions.h"
#include "jet/expr/functions_support.h"
#include "jet/expr/value_ops.h"
#include "jet/expr/value_ops_errors.h"

namespace jet::sql::fn {

namespace {

// Applies a whole-number rounding to any numeric value, keeping its type.
Value roundKeepingType(const Value& v, double (*wholeOf)(double), int64_t (*wholeOfScaled)(int64_t)) {
    switch (v.kind()) {
    case ValueKind::Boolean: return Value::integer(v.asBoolean() ? -1 : 0);
    case ValueKind::Byte: case ValueKind::Integer: case ValueKind::Long: return v;
    case ValueKind::Single: return Value::single(static_cast<float>(wholeOf(v.asSingle())));
    case ValueKind::Currency: return Value::currency(wholeOfScaled(v.asCurrency().scaled));
    case ValueKind::DateTime: return Value::dateTime(wholeOf(v.asDateTime().days));
    case ValueKind::Decimal: {
        auto d = decimalFromDouble(wholeOf(decimalToDouble(v.asDecimal())));
        return d ? Value::decimal(*d) : v;
    }
    default: return Value::dbl(wholeOf(toDouble(v)));
    }
}

int64_t floorScaled(int64_t s) {
    int64_t q = s / 10000;
    return (s % 10000 < 0 ? q - 1 : q) * 10000;
}
int64_t truncScaled(int64_t s) { return s / 10000 * 10000; }

Value intFn(Args a) {
    if (a[0].isNull()) return Value();
    return roundKeepingType(a[0], [](double d) { return std::floor(d); }, floorScaled);
}

Value fixFn(Args a) {
    if (a[0].isNull()) return Value();
    return roundKeepingType(a[0], [](double d) { return std::trunc(d); }, truncScaled);
}

Value absFn(Args a) {
    const Value& v = a[0];
    if (v.isNull()) return Value();
    switch (v.kind()) {
    case ValueKind::Decimal: {
        DecimalValue d = v.asDecimal();
        d.negative = false;
        return Value::decimal(d);
    }
    case ValueKind::DateTime: return Value::dateTime(std::fabs(v.asDateTime().days));
    case ValueKind::Text: return Value::dbl(std::fabs(toDouble(v)));
    default: {
        auto c = compare(v, Value::integer(0));
        return c && *c < 0 ? negate(v) : (v.kind() == ValueKind::Boolean ? Value::integer(0) : v);
    }
    }
}

Value sgn(Args a) {
    if (a[0].isNull()) return Value();
    double d = toDouble(a[0]);
    return Value::integer(static_cast<int16_t>(d < 0 ? -1 : (d > 0 ? 1 : 0)));
}

// Round half to even at `places` decimals, on the decimal digits the value shows (15
// significant), so Round(2.675, 2) is 2.68 although the binary double is slightly below.
double roundDouble(double d, int places) {
    auto dec = decimalFromDouble(d);
    if (!dec || dec->scale <= places) return d;
    DecimalValue x = *dec;
    unsigned __int128 divisor = 1;
    for (int i = places; i < x.scale; ++i) divisor *= 10;
    unsigned __int128 q = x.magnitude / divisor, r = x.magnitude % divisor;
    if (r * 2 > divisor || (r * 2 == divisor && (q & 1))) ++q;
    x.magnitude = q;
    x.scale = static_cast<uint8_t>(places);
    return decimalToDouble(x);
}

Value roundFn(Args a) {
    int32_t places = has(a, 1) ? longArg(a[1]) : 0;
    if (places < 0 || places > 28) raiseInvalidArgument();
    const Value& v = a[0];
    if (v.isNull()) return Value();
    switch (v.kind()) {
    case ValueKind::Boolean: return Value::integer(v.asBoolean() ? -1 : 0);
    case ValueKind::Byte: case ValueKind::Integer: case ValueKind::Long: return v;
    case ValueKind::Currency: {
        if (places >= 4) return v;
        int64_t unit = places == 0 ? 10000 : places == 1 ? 1000 : places == 2 ? 100 : 10;
        int64_t s = v.asCurrency().scaled, q = s / unit, r = s % unit;
        if (std::llabs(r) * 2 > unit || (std::llabs(r) * 2 == unit && (q % 2 != 0))) q += s < 0 ? -1 : 1;
        return Value::currency(q * unit);
    }
    case ValueKind::Single: return Value::single(static_cast<float>(roundDouble(v.asSingle(), places)));
    case ValueKind::DateTime: return Value::dateTime(roundDouble(v.asDateTime().days, places));
    case ValueKind::Decimal: {
        auto d = decimalFromDouble(roundDouble(decimalToDouble(v.asDecimal()), places));
        return d ? Value::decimal(*d) : v;
    }
    default: return Value::dbl(roundDouble(toDouble(v), places));
    }
}

Value checkedDouble(double d) {
    if (!std::isfinite(d)) raiseOverflow();
    return Value::dbl(d);
}

Value sqr(Args a) {
    if (a[0].isNull()) return Value();
    double d = toDouble(a[0]);
    if (d < 0) raiseInvalidArgument();
    return Value::dbl(std::sqrt(d));
}

Value expFn(Args a) {
    if (a[0].isNull()) return Value();
    return checkedDouble(std::exp(toDouble(a[0])));
}

Value logFn(Args a) {
    if (a[0].isNull()) return Value();
    double d = toDouble(a[0]);
    if (d <= 0) raiseInvalidArgument();
    return Value::dbl(std::log(d));
}

Value sinFn(Args a) { return a[0].isNull() ? Value() : Value::dbl(std::sin(toDouble(a[0]))); }
Value cosFn(Args a) { return a[0].isNull() ? Value() : Value::dbl(std::cos(toDouble(a[0]))); }
Value tanFn(Args a) { return a[0].isNull() ? Value() : Value::dbl(std::tan(toDouble(a[0]))); }
Value atnFn(Args a) { return a[0].isNull() ? Value() : Value::dbl(std::atan(toDouble(a[0]))); }

// Rnd is the 24-bit linear congruential generator of the Basic run time.
struct RndState {
    uint32_t seed = 0x50000;
    float last = 0;
};

RndState& rndState() {
    thread_local RndState state;
    return state;
}

float nextRnd(RndState& s) {
    s.seed = (s.seed * 1140671485u + 12820163u) & 0xFFFFFFu;
    s.last = static_cast<float>(s.seed) / 16777216.0f;
    return s.last;
}

Value rnd(Args a) {
    RndState& s = rndState();
    if (!has(a, 0)) return Value::single(nextRnd(s));
    float n = static_cast<float>(doubleArg(a[0]));
    if (n == 0) return Value::single(s.last);
    if (n < 0) {
        // A negative argument gives the same number every time: it seeds from its own bits.
        uint32_t bits;
        std::memcpy(&bits, &n, sizeof bits);
        s.seed = (bits + (bits >> 24)) & 0xFFFFFFu;
    }
    return Value::single(nextRnd(s));
}

const FunctionDef kMathFunctions[] = {
    {"Abs", 1, 1, true, false, absFn},  {"Int", 1, 1, true, false, intFn},  {"Fix", 1, 1, true, false, fixFn},
    {"Round", 1, 2, true, false, roundFn}, {"Sgn", 1, 1, true, false, sgn},  {"Sqr", 1, 1, true, false, sqr},
    {"Exp", 1, 1, true, false, expFn},  {"Log", 1, 1, true, false, logFn},  {"Sin", 1, 1, true, false, sinFn},
    {"Cos", 1, 1, true, false, cosFn},  {"Tan", 1, 1, true, false, tanFn},  {"Atn", 1, 1, true, false, atnFn},
    {"Rnd", 0, 1, false, false, rnd},
};

}  // namespace

std::span<const FunctionDef> mathFunctionDefs() { return kMathFunctions; }

}  // namespace jet::sql::fn
