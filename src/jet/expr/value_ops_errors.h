#pragma once
// The run-time errors of expression evaluation, worded as the expression service words them on a
// Japanese system. They are raised as JetException (the evaluator is deep engine code); the
// statement runner turns them into Error values with jet::guarded.
#include <cstdint>

#include "jet/common/error.h"

namespace jet::sql {

namespace err_number {
constexpr int32_t Overflow = static_cast<int32_t>(0x80040E57);  // DB_E_DATAOVERFLOW
}

[[noreturn]] void raiseTypeMismatch();         // "型が一致しません。"
[[noreturn]] void raiseCriteriaMismatch();     // comparison of text with a number or date
[[noreturn]] void raiseOverflow();             // "オーバーフローしました。"
[[noreturn]] void raiseDivisionByZero();       // "0 で除算しました。"
[[noreturn]] void raiseInvalidArgument();      // "プロシージャの呼び出し、または引数が不正です。"
[[noreturn]] void raiseInvalidUseOfNull();     // "Null の使い方が不正です。"
[[noreturn]] void raiseBadPattern();           // "パターン文字列が不正です。"
[[noreturn]] void raiseOutOfMemory();          // "メモリが不足しています。"

}  // namespace jet::sql
