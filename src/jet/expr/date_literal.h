#pragma once
// #...# date literals of Jet SQL: US month/day/year or ISO year-month-day, with an optional time
// of day (24-hour or AM/PM); a time alone falls on 1899-12-30.
#include <optional>
#include <string_view>

namespace jet::sql {

// Days since 1899-12-30 in Jet's encoding (before that day the time still counts forward from
// midnight, so the fraction keeps its sign away from the day number). nullopt when malformed.
std::optional<double> parseDateLiteral(std::string_view text);

// Days since 1899-12-30 for a calendar date; nullopt for an impossible date.
std::optional<long> daysFromCivil(int year, int month, int day);

}  // namespace jet::sql
