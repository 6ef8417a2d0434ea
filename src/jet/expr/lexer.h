#pragma once
#include <string_view>
#include <vector>

#include "jet/common/error.h"
#include "jet/expr/token.h"

namespace jet::sql {

// Splits a statement into tokens; the last token is always End. An unterminated string, name
// or date literal is an error that names the position where it began.
Result<std::vector<Token>> tokenize(std::string_view sql);

// True when c (a byte of UTF-8) may continue a bare word; bytes >= 0x80 count as letters so
// Japanese names need no brackets.
bool isWordByte(unsigned char c);

}  // namespace jet::sql
