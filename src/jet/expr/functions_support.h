#pragma once
// Argument handling shared by the built-in function families.
#include <span>
#include <string>

#include <unicode/unistr.h>

#include "jet/common/value.h"
#include "jet/expr/functions.h"

namespace jet::sql::fn {

using Args = std::span<const Value>;

bool has(Args args, size_t i);  // the argument was given (Null counts as given)
bool anyNull(Args args);

// Values an argument must have: Null raises "Null の使い方が不正です。".
std::string textArg(const Value& v);
int32_t longArg(const Value& v);
int16_t integerArg(const Value& v);
double doubleArg(const Value& v);
double dateArg(const Value& v);

icu::UnicodeString utf16(const std::string& utf8);
Value textValue(const icu::UnicodeString& s);

// The families, joined into one table by functions.cpp.
std::span<const FunctionDef> textFunctionDefs();
std::span<const FunctionDef> mathFunctionDefs();
std::span<const FunctionDef> dateFunctionDefs();
std::span<const FunctionDef> conversionFunctionDefs();

}  // namespace jet::sql::fn
