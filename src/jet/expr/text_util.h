#pragma once
// Small text helpers for names: Jet compares object and column names without regard to case.
#include <string>
#include <string_view>

namespace jet::sql {

bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string upperAscii(std::string_view s);
// A statement fragment as Jet quotes it in messages: blanks and a final ';' trimmed.
std::string trimStatementText(std::string_view s);

}  // namespace jet::sql
