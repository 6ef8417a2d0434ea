#pragma once
// Jet compares object and column names without regard to case.
#include <string_view>

namespace jet::ado {

bool namesEqual(std::string_view a, std::string_view b);
// Orders names as the provider lists them: case-insensitive, then by the bytes.
int compareNames(std::string_view a, std::string_view b);

}  // namespace jet::ado
