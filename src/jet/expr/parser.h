#pragma once
#include <string_view>

#include "jet/common/error.h"
#include "jet/expr/ast.h"

namespace jet::sql {

// Parses one statement (an optional PARAMETERS declaration, the statement, an optional ';').
// Malformed text gives an err::SyntaxError whose description is Jet's own wording followed by
// the position and what was expected there.
Result<Statement> parseStatement(std::string_view sql);

// True for words that cannot stand as a bare table alias or name.
bool isReservedWord(std::string_view word);

}  // namespace jet::sql
