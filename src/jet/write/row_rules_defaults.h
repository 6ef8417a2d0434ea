#pragma once
// The value of a column's DefaultValue property: an expression as Access writes it ("0",
// "\"N/A\"", "=Date()", "No").
#include <string_view>

#include "jet/common/error.h"
#include "jet/common/value.h"

namespace jet {

// Evaluates the expression (a leading '=' is allowed). An expression the engine cannot evaluate
// is an error naming it, so a row never gets a value Jet would not have given it.
Result<Value> evaluateDefaultValue(std::string_view expression);

}  // namespace jet
