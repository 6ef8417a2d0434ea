#pragma once
// The built-in scalar functions of Jet SQL (the VBA-style functions the expression service
// offers through the OLE DB provider), looked up by name case-insensitively. Aggregates are in
// aggregates.h. Functions raise JetException on bad arguments (see value_ops_errors.h).
//
// Locale-dependent results are those of a Japanese system (MonthName(1) = "1月",
// WeekdayName(1) = "日曜日", Asc gives the code page 932 code). Text comparisons inside InStr,
// InStrRev, Replace and StrComp default to text (case-insensitive) compare, as queries run
// under Option Compare Database. Nz is an Access application function, not the engine's, and
// is deliberately not offered (the provider reports it as undefined).
#include <span>
#include <string_view>
#include <vector>

#include "jet/common/value.h"

namespace jet::sql {

struct FunctionDef {
    std::string_view name;  // canonical spelling, e.g. "InStr"
    int minArgs;
    int maxArgs;
    // False for Now, Date, Time, Rnd...: the value changes between calls, so the planner must
    // not fold or cache it.
    bool deterministic;
    // IIf, Switch and Choose only need some of their arguments; an evaluator may evaluate just
    // those (Jet does), but passing all of them evaluated is also correct.
    bool conditional;
    Value (*impl)(std::span<const Value> args);
};

// nullptr when no function has that name.
const FunctionDef* findFunction(std::string_view name);

// Checks the argument count (raising the provider's wrong-argument-count error) and calls.
Value callFunction(const FunctionDef& fn, std::span<const Value> args);

// All functions, for the input assistant and tests.
std::span<const FunctionDef> allFunctions();

}  // namespace jet::sql
