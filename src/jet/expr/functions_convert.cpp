// Conversion, choice and test functions: the C... conversions, Val, Str, Hex, Oct, Format, IIf,
// Switch, Choose and the Is... tests.
#include <cmath>
#include <cstdio>

#include "jet/expr/conversions.h"
#include "jet/expr/datetime.h"
#include "jet/expr/format.h"
#include "jet/expr/functions_support.h"
#include "jet/expr/value_ops.h"
#include "jet/expr/value_ops_errors.h"

namespace jet::sql::fn {

namespace {

// Each C... conversion is convertTo with its target kind fixed at compile time.
template <ValueKind target>
Value convert(Args a) {
    return convertTo(a[0], target);
}

Value cvar(Args a) { return a[0]; }

// Null passes through as Null instead of reaching convertTo.
Value cvdate(Args a) { return a[0].isNull() ? Value() : convertTo(a[0], ValueKind::DateTime); }

Value val(Args a) { return Value::dbl(valOfText(textArg(a[0]))); }

// Non-negative numbers get a leading space where a minus would go: Str(5) is " 5" and Str(-5) is
// "-5". Text is read as a number first, while DateTime and Boolean are shown as toText gives them,
// with no space.
Value str(Args a) {
    if (a[0].isNull()) return Value();
    if (a[0].kind() == ValueKind::Text) {
        // Str reads text as a number first.
        return Value::text((toDouble(a[0]) >= 0 ? " " : "") + doubleText(toDouble(a[0])));
    }
    std::string text = toText(a[0]);
    bool number = isNumericKind(a[0].kind()) && a[0].kind() != ValueKind::DateTime && a[0].kind() != ValueKind::Boolean;
    if (number && (text.empty() || text[0] != '-')) text.insert(0, " ");
    return Value::text(text);
}

// The bit pattern Hex and Oct show: 16 bits for Byte/Integer/Boolean, else 32 after rounding.
uint32_t radixBits(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Boolean: return v.asBoolean() ? 0xFFFFu : 0u;
    case ValueKind::Byte: return v.asByte();
    case ValueKind::Integer: return static_cast<uint16_t>(v.asInteger());
    default: return static_cast<uint32_t>(toLong(v));
    }
}

Value radixText(Args a, const char* format) {
    if (a[0].isNull()) return Value();
    // 32 bits need at most 11 octal digits, so 16 bytes hold any result.
    char buf[16];
    std::snprintf(buf, sizeof buf, format, radixBits(a[0]));
    return Value::text(buf);
}

Value hex(Args a) { return radixText(a, "%X"); }
Value oct(Args a) { return radixText(a, "%o"); }

// A format whose fourth section speaks for Null; without one, Format(Null) is Null.
bool hasNullSection(const std::string& format) {
    // Sections are counted by the semicolons outside quotes and not escaped by a backslash.
    int sections = 1;
    bool quoted = false;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '"') quoted = !quoted;
        else if (c == '\\' && !quoted) ++i;
        else if (c == ';' && !quoted) ++sections;
    }
    return sections >= 4;
}

Value format(Args a) {
    // A missing or Null format means an empty one; only the first two arguments are read here.
    std::string fmt = has(a, 1) && !a[1].isNull() ? toText(a[1]) : std::string();
    if (a[0].isNull() && !hasNullSection(fmt)) return Value();
    return Value::text(formatValue(a[0], fmt));
}

// Both branches arrive already evaluated; IIf only picks one.
Value iif(Args a) { return isTruthy(a[0]) ? a[1] : a[2]; }

Value switchFn(Args a) {
    // Arguments are condition/value pairs, so an odd count raises. If no condition holds, the
    // result is Null.
    if (a.size() % 2 != 0) raiseInvalidArgument();
    for (size_t i = 0; i + 1 < a.size(); i += 2)
        if (isTruthy(a[i])) return a[i + 1];
    return Value();
}

Value choose(Args a) {
    double index = doubleArg(a[0]);
    // NaN fails this test too. Such an index, or one outside the choices, gives Null rather than
    // an error, while a Null index raises through doubleArg. Rounding is half to even, so 1.5 and
    // 2.5 both pick the second choice.
    if (!(std::fabs(index) < 1e9)) return Value();
    auto i = static_cast<int64_t>(roundHalfEven(index));
    if (i < 1 || i >= static_cast<int64_t>(a.size())) return Value();
    return a[static_cast<size_t>(i)];
}

Value isNull(Args a) { return Value::boolean(a[0].isNull()); }

Value isNumeric(Args a) {
    const Value& v = a[0];
    // Text counts when parseNumberText accepts it; for other kinds, numeric kinds other than
    // DateTime count.
    if (v.kind() == ValueKind::Text) return Value::boolean(parseNumberText(v.asText()).has_value());
    return Value::boolean(isNumericKind(v.kind()) && v.kind() != ValueKind::DateTime);
}

Value isDate(Args a) {
    const Value& v = a[0];
    if (v.kind() == ValueKind::DateTime) return Value::boolean(true);
    if (v.kind() == ValueKind::Text) return Value::boolean(parseDateText(v.asText()).has_value());
    return Value::boolean(false);
}

// Field values and expressions are never Empty (the uninitialised variant), only Null or a value.
Value isEmpty(Args) { return Value::boolean(false); }

const FunctionDef kConversionFunctions[] = {
    {"CStr", 1, 1, true, false, convert<ValueKind::Text>},
    {"CInt", 1, 1, true, false, convert<ValueKind::Integer>},
    {"CLng", 1, 1, true, false, convert<ValueKind::Long>},
    {"CSng", 1, 1, true, false, convert<ValueKind::Single>},
    {"CDbl", 1, 1, true, false, convert<ValueKind::Double>},
    {"CCur", 1, 1, true, false, convert<ValueKind::Currency>},
    {"CDate", 1, 1, true, false, convert<ValueKind::DateTime>},
    {"CBool", 1, 1, true, false, convert<ValueKind::Boolean>},
    {"CByte", 1, 1, true, false, convert<ValueKind::Byte>},
    {"CDec", 1, 1, true, false, convert<ValueKind::Decimal>},
    {"CVar", 1, 1, true, false, cvar},
    {"CVDate", 1, 1, true, false, cvdate},
    {"Val", 1, 1, true, false, val},
    {"Str", 1, 1, true, false, str},
    {"Str$", 1, 1, true, false, str},
    {"Hex", 1, 1, true, false, hex},
    {"Hex$", 1, 1, true, false, hex},
    {"Oct", 1, 1, true, false, oct},
    {"Oct$", 1, 1, true, false, oct},
    {"Format", 1, 4, true, false, format},
    {"Format$", 1, 4, true, false, format},
    {"IIf", 3, 3, true, true, iif},
    {"Switch", 2, 64, true, true, switchFn},
    {"Choose", 2, 64, true, true, choose},
    {"IsNull", 1, 1, true, false, isNull},
    {"IsNumeric", 1, 1, true, false, isNumeric},
    {"IsDate", 1, 1, true, false, isDate},
    {"IsEmpty", 1, 1, true, false, isEmpty},
};

}  // namespace

std::span<const FunctionDef> conversionFunctionDefs() { return kConversionFunctions; }

}  // namespace jet::sql::fn
