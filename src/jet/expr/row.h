#pragma once
// One row as it flows through an expression or a plan: a value per column, in column order.
#include <vector>

#include "jet/common/value.h"

namespace jet::sql {

using Row = std::vector<Value>;

}  // namespace jet::sql
