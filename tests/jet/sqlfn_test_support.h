#pragma once
// Small helpers shared by the SQL value and function tests.
#include <gtest/gtest.h>

#include <string>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/expr/conversions.h"

namespace sqlfn_test {

// The error text an evaluation raised, or "" when it returned normally.
template <typename F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const jet::JetException& e) {
        return e.error.description;
    }
    return "";
}

// A value and its kind written as one text, so a table row states both: "Integer:3", "Null".
inline std::string describe(const jet::Value& v) {
    static const char* kNames[] = {"Null", "Boolean", "Byte",     "Integer", "Long", "Currency", "Single",
                                   "Double", "Date", "Text", "Binary", "Guid", "Decimal"};
    std::string name = kNames[static_cast<int>(v.kind())];
    if (v.isNull()) return name;
    return name + ":" + jet::sql::toText(v);
}

inline jet::Value txt(const char* s) { return jet::Value::text(s); }
inline jet::Value i16(int v) { return jet::Value::integer(static_cast<int16_t>(v)); }
inline jet::Value i32(int v) { return jet::Value::longInt(v); }
inline jet::Value dbl(double v) { return jet::Value::dbl(v); }
inline jet::Value cur(double v) { return jet::Value::currency(static_cast<int64_t>(v * 10000)); }

}  // namespace sqlfn_test
