#pragma once
// File errors in the form the screens show: the run-time error number, CRLF and its description,
// numbered and worded as the Japanese Basic run-time words them.
#include <string>

#include "util/result.h"

namespace qrnl {

// The text for an errno value of a failed open, read or write.
std::string ioErrorText(int errnoValue);
// The same as an Error, number and description apart.
Error ioError(int errnoValue);
// A file that may not be replaced: 75 "読取専用ファイルです。".
Error readOnlyFileError();

// The description alone, for messages that show no number.
std::string ioErrorDescription(int errnoValue);

}  // namespace qrnl
