#pragma once
// The pieces of Format that format.cpp puts together: number, date and text sections.
#include <string>
#include <string_view>
#include <vector>

namespace jet::sql::formatting {

// A format split at its unquoted, unescaped semicolons.
std::vector<std::string> splitSections(std::string_view format);

enum class SectionKind { Number, Date, Text, Literal };
SectionKind classifySection(std::string_view section);

// One section applied to a number whose sign the caller has already dealt with
// (withMinus: put a "-" in front of the result).
std::string formatNumberSection(double value, std::string_view section, bool withMinus);

// Format a number with 1-4 sections (positive;negative;zero;null).
std::string formatNumber(double value, const std::vector<std::string>& sections);

std::string formatText(std::string_view text, std::string_view section);

}  // namespace jet::sql::formatting
