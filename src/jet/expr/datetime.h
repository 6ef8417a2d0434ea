#pragma once
// Serial dates as Jet keeps them: days since 1899-12-30 as a double, the fraction being the time
// of day. Before the epoch the whole part counts back and the fraction still counts forward from
// midnight, so -1.25 is 1899-12-29 06:00 (not 1899-12-28 18:00). Valid dates run from 100-01-01
// to 9999-12-31.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace jet::sql {

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

constexpr double kMinSerialDate = -657434.0;          // 100-01-01
constexpr double kMaxSerialDate = 2958465.999988426;  // 9999-12-31 23:59:59

// Days from 1899-12-30 to the given proleptic Gregorian date (no range check).
int64_t dayNumberFromCivil(int year, int month, int day);
void civilFromDayNumber(int64_t dayNumber, int& year, int& month, int& day);

// Combines a calendar day and a time of day (0 <= time < 1) into a serial, and back.
double serialFromDayAndTime(int64_t dayNumber, double timeOfDay);
int64_t dayNumberOf(double serial);   // the calendar day, whatever the sign
double timeOfDayOf(double serial);    // 0 <= t < 1

// Splits a serial into its parts, rounding to the nearest second as the display does. A serial
// that is not a number or lies far outside the valid range reads as day 0; check isValidSerial
// first where that matters.
DateParts splitSerial(double serial);
// Builds a serial from parts that are already in range; nullopt outside 100-01-01..9999-12-31.
std::optional<double> serialFromParts(const DateParts& parts);
bool isValidSerial(double serial);

// DateSerial/TimeSerial arithmetic: months and days roll over (month 13 is January of the next
// year, day 0 is the last day of the previous month); two-digit years 0-29 mean 2000-2029 and
// 30-99 mean 1930-1999. nullopt when the result falls outside the valid range.
std::optional<double> dateSerial(double year, double month, double day);
double timeSerial(double hour, double minute, double second);

// 1 = Sunday ... 7 = Saturday, counted from firstDayOfWeek (1 = Sunday, 2 = Monday, ...).
int weekdayOf(double serial, int firstDayOfWeek = 1);
int daysInMonth(int year, int month);

// Which order a text date with three numbers is read in.
enum class DateOrder { YearMonthDay, MonthDayYear };

// Reads a date and/or time text the way a Japanese system does for CDate/DateValue/IsDate:
// "2003/01/05", "2003-1-5", "2003年1月5日", "1/5" (this year), "2003/01/05 9:05:03", "9:05",
// "午後 3:00", "3:00 PM", "H15.1.5"-style era dates are not read. A first number of three or
// more digits is always the year; otherwise the order given decides (MonthDayYear reads as a
// #...# literal does), falling back to the other orders when the date would be impossible.
// nullopt when unreadable.
std::optional<double> parseDateText(std::string_view text, DateOrder order = DateOrder::YearMonthDay);

// The current local date and time as a serial, from the clock source.
double nowSerial();
// Where the current time comes from: the system's local clock, unless another source is set
// (a fixed moment makes Now() and Date() reproducible). An empty source restores the system's.
using ClockSource = std::function<double()>;
void setClockSource(ClockSource source);

}  // namespace jet::sql
