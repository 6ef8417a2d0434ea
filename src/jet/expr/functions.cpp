/*
 * Gathers the built-in scalar function definitions of four families into one registry and serves
 * name lookups and checked calls on it. The fn helpers turn argument Values into text, numbers and
 * dates for the implementations, and convert text between UTF-8 and ICU strings.
 */
#include "jet/expr/functions.h"

#include <vector>

#include "jet/expr/conversions.h"
#include "jet/expr/datetime.h"
#include "jet/expr/functions_support.h"
#include "jet/expr/text_util.h"
#include "jet/expr/value_ops_errors.h"

namespace jet::sql {

namespace fn {

bool has(Args args, size_t i) { return args.size() > i; }

bool anyNull(Args args) {
    for (const Value& v : args)
        if (v.isNull()) return true;
    return false;
}

std::string textArg(const Value& v) { return toText(v); }

// The numeric and date helpers raise the invalid-use-of-null error before converting; textArg
// makes no such check.
int32_t longArg(const Value& v) {
    if (v.isNull()) raiseInvalidUseOfNull();
    return toLong(v);
}

int16_t integerArg(const Value& v) {
    if (v.isNull()) raiseInvalidUseOfNull();
    return toInteger(v);
}

double doubleArg(const Value& v) {
    if (v.isNull()) raiseInvalidUseOfNull();
    return toDouble(v);
}

double dateArg(const Value& v) {
    if (v.isNull()) raiseInvalidUseOfNull();
    return toDateSerial(v);
}

icu::UnicodeString utf16(const std::string& utf8) { return icu::UnicodeString::fromUTF8(utf8); }

Value textValue(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return Value::text(std::move(out));
}

}  // namespace fn

namespace {

const std::vector<FunctionDef>& registry() {
    // Built once on first use and kept for the program's life, in the order text, math, date,
    // conversion.
    static const std::vector<FunctionDef> all = [] {
        std::vector<FunctionDef> v;
        for (auto family : {fn::textFunctionDefs(), fn::mathFunctionDefs(), fn::dateFunctionDefs(),
                            fn::conversionFunctionDefs()})
            v.insert(v.end(), family.begin(), family.end());
        return v;
    }();
    return all;
}

}  // namespace

// A linear scan; if two families share a name, the earlier family's entry is found.
const FunctionDef* findFunction(std::string_view name) {
    for (const FunctionDef& f : registry())
        if (equalsIgnoreCase(f.name, name)) return &f;
    return nullptr;
}

Value callFunction(const FunctionDef& fn, std::span<const Value> args) {
    auto count = static_cast<int>(args.size());
    // A wrong count raises before impl runs, so an implementation can read its first minArgs
    // arguments directly.
    if (count < fn.minArgs || count > fn.maxArgs)
        raise(err::SyntaxError, "関数 '" + std::string(fn.name) + "' で使用されている引数の数が正しくありません。");
    return fn.impl(args);
}

std::span<const FunctionDef> allFunctions() { return registry(); }

}  // namespace jet::sql
