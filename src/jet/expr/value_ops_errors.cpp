#include "jet/expr/value_ops_errors.h"

namespace jet::sql {

void raiseTypeMismatch() { raise(err::TypeMismatch, "型が一致しません。"); }
void raiseCriteriaMismatch() { raise(err::TypeMismatch, "抽出条件でデータ型が一致しません。"); }
void raiseOverflow() { raise(err_number::Overflow, "オーバーフローしました。"); }
void raiseDivisionByZero() { raise(err::Generic, "0 で除算しました。"); }
void raiseInvalidArgument() { raise(err::Generic, "プロシージャの呼び出し、または引数が不正です。"); }
void raiseInvalidUseOfNull() { raise(err::Generic, "Null の使い方が不正です。"); }
void raiseBadPattern() { raise(err::Generic, "パターン文字列が不正です。"); }
void raiseOutOfMemory() { raise(err::Generic, "メモリが不足しています。"); }

}  // namespace jet::sql
