#pragma once
// Jet compares object and column names without regard to case.
#include <string_view>

namespace jet {

bool sameName(std::string_view a, std::string_view b);

}  // namespace jet
