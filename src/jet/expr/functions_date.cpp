// The date and time functions. Intervals are the VBA interval texts ("yyyy", "q", "m", "y",
// "d", "w", "ww", "h", "n", "s"); weeks start on Sunday unless told otherwise, as on a Japanese
// system.
#include <cmath>

#include "jet/expr/conversions.h"
#include "jet/expr/datetime.h"
#include "jet/expr/format.h"
#include "jet/expr/functions_support.h"
#include "jet/expr/text_util.h"
#include "jet/expr/value_ops_errors.h"

namespace jet::sql::fn {

namespace {

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalArg(const Value& v) {
    // Matched case-insensitively against the whole text; anything else raises invalid argument.
    static constexpr std::pair<std::string_view, Interval> kNames[] = {
        {"yyyy", Interval::Year}, {"q", Interval::Quarter}, {"m", Interval::Month},   {"y", Interval::DayOfYear},
        {"d", Interval::Day},     {"w", Interval::Weekday}, {"ww", Interval::Week},   {"h", Interval::Hour},
        {"n", Interval::Minute},  {"s", Interval::Second},
    };
    std::string name = textArg(v);
    for (const auto& [text, interval] : kNames)
        if (equalsIgnoreCase(name, text)) return interval;
    raiseInvalidArgument();
}

int firstDayArg(Args a, size_t i) {
    if (!has(a, i)) return 1;
    // Values outside 0..7 raise; an absent argument gives 1, as 0 does.
    int32_t d = longArg(a[i]);
    if (d < 0 || d > 7) raiseInvalidArgument();
    return d == 0 ? 1 : d;  // 0 = the system's setting, Sunday on a Japanese system
}

int firstWeekArg(Args a, size_t i) {
    if (!has(a, i)) return 1;
    int32_t w = longArg(a[i]);
    if (w < 0 || w > 3) raiseInvalidArgument();
    return w == 0 ? 1 : w;
}

// Seconds on one straight line, whatever the sign convention of the serial.
int64_t linearSeconds(double serial) {
    // The time of day is rounded to whole seconds before being added.
    return dayNumberOf(serial) * 86400 + static_cast<int64_t>(std::llround(timeOfDayOf(serial) * 86400));
}

double serialFromLinearSeconds(int64_t seconds) {
    // Floor division keeps the remainder non-negative: -1 second is day -1 at 86399 seconds.
    int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    return serialFromDayAndTime(day, static_cast<double>(seconds - day * 86400) / 86400);
}

Value dateResult(double serial) {
    if (!isValidSerial(serial)) raiseInvalidArgument();
    return Value::dateTime(serial);
}

// The first day of week 1 of a year under firstWeek: 1 = the week of January 1, 2 = the first
// week with four days, 3 = the first full week.
int64_t firstWeekStart(int year, int firstDay, int firstWeek) {
    int64_t jan1 = dayNumberFromCivil(year, 1, 1);
    int offset = weekdayOf(static_cast<double>(jan1), firstDay) - 1;  // days since the week began
    int64_t weekStart = jan1 - offset;
    // Under firstWeek 2, an offset above 3 leaves fewer than four of the year's days in Jan 1's
    // week, so week 1 starts a week later. Under 3, any offset does.
    if (firstWeek == 2 && offset > 3) weekStart += 7;
    if (firstWeek == 3 && offset > 0) weekStart += 7;
    return weekStart;
}

int weekOfYear(double serial, int firstDay, int firstWeek) {
    DateParts p = splitSerial(serial);
    int64_t day = dayNumberFromCivil(p.year, p.month, p.day);
    int64_t start = firstWeekStart(p.year, firstDay, firstWeek);
    // A day before its year's week 1 belongs to the previous year's weeks. A late-December day on
    // or after next year's week 1 start is week 1.
    if (day < start) start = firstWeekStart(p.year - 1, firstDay, firstWeek);
    else if (int64_t next = firstWeekStart(p.year + 1, firstDay, firstWeek); day >= next) start = next;
    return static_cast<int>((day - start) / 7 + 1);
}

Value now(Args) { return Value::dateTime(nowSerial()); }
// Drops the time of the current moment, while Time keeps only the time.
Value date(Args) { return Value::dateTime(static_cast<double>(dayNumberOf(nowSerial()))); }
Value time(Args) { return Value::dateTime(timeOfDayOf(nowSerial())); }

// One template serves Year through Second, reading the DateParts member given as its argument;
// Null gives Null.
template <int DateParts::*field>
Value part(Args a) {
    if (a[0].isNull()) return Value();
    return Value::integer(static_cast<int16_t>(splitSerial(toDateSerial(a[0])).*field));
}

Value weekday(Args a) {
    // The firstday argument is checked before the Null test, so a bad one raises even for a Null
    // date.
    int firstDay = firstDayArg(a, 1);
    if (a[0].isNull()) return Value();
    return Value::integer(static_cast<int16_t>(weekdayOf(toDateSerial(a[0]), firstDay)));
}

Value weekdayName(Args a) {
    int32_t n = longArg(a[0]);
    bool abbreviate = has(a, 1) && !a[1].isNull() && toBoolean(a[1]);
    int firstDay = firstDayArg(a, 2);
    if (n < 1 || n > 7) raiseInvalidArgument();
    // Maps n, counted from firstDay, back to Sunday-based numbering. With firstDay 2, n 1 gives 2
    // and n 7 gives (7+0)%7+1 = 1.
    return Value::text(weekdayNameJa((n + firstDay - 2) % 7 + 1, abbreviate));
}

Value monthName(Args a) {
    int32_t n = longArg(a[0]);
    bool abbreviate = has(a, 1) && !a[1].isNull() && toBoolean(a[1]);
    if (n < 1 || n > 12) raiseInvalidArgument();
    return Value::text(monthNameJa(n, abbreviate));
}

double addMonths(double serial, int64_t months) {
    DateParts p = splitSerial(serial);
    // Months are counted from year 0 and floor-divided back, so negative steps borrow a year
    // correctly.
    int64_t total = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + months;
    int64_t year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    // Results outside years 100..9999 raise.
    if (year < 100 || year > 9999) raiseInvalidArgument();
    int month = static_cast<int>(total - year * 12) + 1;
    int day = std::min(p.day, daysInMonth(static_cast<int>(year), month));  // Jan 31 + 1 month = Feb 28/29
    return serialFromDayAndTime(dayNumberFromCivil(static_cast<int>(year), month, day), timeOfDayOf(serial));
}

Value dateAdd(Args a) {
    Interval interval = intervalArg(a[0]);
    double number = doubleArg(a[1]);
    if (a[2].isNull()) return Value();
    double serial = toDateSerial(a[2]);
    // The number is truncated toward zero, so 1.9 adds 1 and -1.9 subtracts 1. The 1e12 bound
    // keeps n times 604800 seconds within int64.
    if (std::fabs(number) > 1e12) raiseInvalidArgument();
    auto n = static_cast<int64_t>(std::trunc(number));
    switch (interval) {
    case Interval::Year: return dateResult(addMonths(serial, n * 12));
    case Interval::Quarter: return dateResult(addMonths(serial, n * 3));
    case Interval::Month: return dateResult(addMonths(serial, n));
    // y, d and w all add whole days.
    case Interval::DayOfYear: case Interval::Day: case Interval::Weekday:
        return dateResult(serialFromLinearSeconds(linearSeconds(serial) + n * 86400));
    case Interval::Week: return dateResult(serialFromLinearSeconds(linearSeconds(serial) + n * 7 * 86400));
    case Interval::Hour: return dateResult(serialFromLinearSeconds(linearSeconds(serial) + n * 3600));
    case Interval::Minute: return dateResult(serialFromLinearSeconds(linearSeconds(serial) + n * 60));
    case Interval::Second: return dateResult(serialFromLinearSeconds(linearSeconds(serial) + n));
    }
    raiseInvalidArgument();
}

// Rounds toward minus infinity for positive b: floorDiv(-1, 7) is -1.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

Value dateDiff(Args a) {
    Interval interval = intervalArg(a[0]);
    int firstDay = firstDayArg(a, 3);
    firstWeekArg(a, 4);
    if (a[1].isNull() || a[2].isNull()) return Value();
    double s1 = toDateSerial(a[1]), s2 = toDateSerial(a[2]);
    DateParts p1 = splitSerial(s1), p2 = splitSerial(s2);
    int64_t d1 = dayNumberFromCivil(p1.year, p1.month, p1.day), d2 = dayNumberFromCivil(p2.year, p2.month, p2.day);
    int64_t l1 = linearSeconds(s1), l2 = linearSeconds(s2);
    int64_t r = 0;
    switch (interval) {
    // Year, Quarter and Month count calendar boundaries crossed, ignoring the day: Dec 31 to the
    // next Jan 1 is one year.
    case Interval::Year: r = p2.year - p1.year; break;
    case Interval::Quarter: r = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3); break;
    case Interval::Month: r = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month); break;
    case Interval::DayOfYear: case Interval::Day: r = d2 - d1; break;
    // Counts whole seven-day spans, truncated toward zero: 13 days gives 1 and -13 gives -1.
    case Interval::Weekday: r = (d2 - d1) / 7; break;
    case Interval::Week: {
        // Week starts crossed. Day 0 was a Saturday, so day k (1 = Sunday ...) starts a week.
        r = floorDiv(d2 - firstDay, 7) - floorDiv(d1 - firstDay, 7);
        break;
    }
    // Counts boundaries crossed on the rounded seconds line: 10:59:59 to 11:00:00 is one hour.
    case Interval::Hour: r = floorDiv(l2, 3600) - floorDiv(l1, 3600); break;
    case Interval::Minute: r = floorDiv(l2, 60) - floorDiv(l1, 60); break;
    case Interval::Second: r = l2 - l1; break;
    }
    // The result is a Long, so differences beyond its range raise overflow.
    if (r < INT32_MIN || r > INT32_MAX) raiseOverflow();
    return Value::longInt(static_cast<int32_t>(r));
}

Value datePart(Args a) {
    Interval interval = intervalArg(a[0]);
    int firstDay = firstDayArg(a, 2);
    int firstWeek = firstWeekArg(a, 3);
    if (a[1].isNull()) return Value();
    double serial = toDateSerial(a[1]);
    DateParts p = splitSerial(serial);
    int r = 0;
    switch (interval) {
    case Interval::Year: r = p.year; break;
    case Interval::Quarter: r = (p.month - 1) / 3 + 1; break;
    case Interval::Month: r = p.month; break;
    case Interval::DayOfYear:
        // Days since January 1 plus one: February 1 gives 32.
        r = static_cast<int>(dayNumberFromCivil(p.year, p.month, p.day) - dayNumberFromCivil(p.year, 1, 1) + 1);
        break;
    case Interval::Day: r = p.day; break;
    case Interval::Weekday: r = weekdayOf(serial, firstDay); break;
    case Interval::Week: r = weekOfYear(serial, firstDay, firstWeek); break;
    case Interval::Hour: r = p.hour; break;
    case Interval::Minute: r = p.minute; break;
    case Interval::Second: r = p.second; break;
    }
    return Value::integer(static_cast<int16_t>(r));
}

Value dateSerialFn(Args a) {
    // A Null part raises through integerArg, and an empty result from dateSerial raises invalid
    // argument.
    auto s = dateSerial(integerArg(a[0]), integerArg(a[1]), integerArg(a[2]));
    if (!s) raiseInvalidArgument();
    return Value::dateTime(*s);
}

Value timeSerialFn(Args a) {
    return dateResult(timeSerial(integerArg(a[0]), integerArg(a[1]), integerArg(a[2])));
}

// A Null argument raises through dateArg. DateValue keeps only the day, and TimeValue only the
// time.
Value dateValue(Args a) { return Value::dateTime(static_cast<double>(dayNumberOf(dateArg(a[0])))); }
Value timeValue(Args a) { return Value::dateTime(timeOfDayOf(dateArg(a[0]))); }

// Now, Date and Time are the only entries here marked non-deterministic.
const FunctionDef kDateFunctions[] = {
    {"Now", 0, 0, false, false, now},
    {"Date", 0, 0, false, false, date},
    {"Time", 0, 0, false, false, time},
    {"Year", 1, 1, true, false, part<&DateParts::year>},
    {"Month", 1, 1, true, false, part<&DateParts::month>},
    {"Day", 1, 1, true, false, part<&DateParts::day>},
    {"Hour", 1, 1, true, false, part<&DateParts::hour>},
    {"Minute", 1, 1, true, false, part<&DateParts::minute>},
    {"Second", 1, 1, true, false, part<&DateParts::second>},
    {"Weekday", 1, 2, true, false, weekday},
    {"WeekdayName", 1, 3, true, false, weekdayName},
    {"MonthName", 1, 2, true, false, monthName},
    {"DateAdd", 3, 3, true, false, dateAdd},
    {"DateDiff", 3, 5, true, false, dateDiff},
    {"DatePart", 2, 4, true, false, datePart},
    {"DateSerial", 3, 3, true, false, dateSerialFn},
    {"TimeSerial", 3, 3, true, false, timeSerialFn},
    {"DateValue", 1, 1, true, false, dateValue},
    {"TimeValue", 1, 1, true, false, timeValue},
};

}  // namespace

std::span<const FunctionDef> dateFunctionDefs() { return kDateFunctions; }

}  // namespace jet::sql::fn
