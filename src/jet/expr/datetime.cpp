/*
 * Converts between serial dates and calendar parts, and reads date and time texts. A serial counts
 * days from 1899-12-30, with the time of day as a fraction whose sign follows the day. Day numbers
 * and civil dates convert by era arithmetic over 400-year cycles, and serialFromDayAndTime applies
 * the sign rule for splitSerial, serialFromParts and the parsers. Text reading runs in three
 * steps: tokenizeDate splits the text, parseDate sorts numbers into date and time groups, and
 * resolveDate assigns year, month and day under a DateOrder. The time comes from a ClockSource
 * that setClockSource can replace, and parseDate asks it for the current year.
 */
#include "jet/expr/datetime.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace jet::sql {

namespace {

constexpr int64_t kEpochShift = 25569;  // 1970-01-01 is day 25569 after 1899-12-30
constexpr int kSecondsPerDay = 86400;

// A function-local static built on first use; an empty source means nowSerial falls back to the
// system clock.
ClockSource& clockSource() {
    static ClockSource source;
    return source;
}

int expandTwoDigitYear(int year, int digits) {
    // Years written with more than two digits are kept as given; 00 to 29 become 2000 to 2029, and
    // 30 to 99 become 1930 to 1999.
    if (digits > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

}  // namespace

int64_t dayNumberFromCivil(int year, int month, int day) {
    // Shift the year to start in March so the leap day is the last day of the shifted year.
    int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yearOfEra = y - era * 400;
    // March is 0 and February is 11.
    int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
    // (153 * m + 2) / 5 gives the days before each March-based month; April, m = 1, gives 31.
    int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The era sum puts 1970-01-01 at 0, and kEpochShift moves day 0 to 1899-12-30; 1900-01-01
    // gives 2.
    return era * 146097 + dayOfEra - 719468 + kEpochShift;
}

void civilFromDayNumber(int64_t dayNumber, int& year, int& month, int& day) {
    int64_t z = dayNumber - kEpochShift + 719468;
    // Floor division, so days before the era start land in the previous 400-year era.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days of the 4, 100 and 400-year cycles to find the year within the era, 0
    // to 399.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February belong to the next civil year in the March-based count.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

double serialFromDayAndTime(int64_t dayNumber, double timeOfDay) {
    // Day -2 at 6:00 gives -2.25; day 0 counts as non-negative, so its time is added.
    return dayNumber >= 0 ? static_cast<double>(dayNumber) + timeOfDay
                          : static_cast<double>(dayNumber) - timeOfDay;
}

int64_t dayNumberOf(double serial) {
    // A damaged value must not reach the integer conversion (undefined for NaN and huge values).
    if (!(std::fabs(serial) < 1e9)) return 0;
    // Truncation toward zero keeps -2.25 on day -2, which matches the sign rule.
    return static_cast<int64_t>(std::trunc(serial));
}

double timeOfDayOf(double serial) {
    if (!(std::fabs(serial) < 1e9)) return 0;
    // The fraction is taken as a magnitude, so -2.25 gives 0.25.
    return std::fabs(serial - std::trunc(serial));
}

DateParts splitSerial(double serial) {
    int64_t dayNumber = dayNumberOf(serial);
    auto seconds = static_cast<int64_t>(std::llround(timeOfDayOf(serial) * kSecondsPerDay));
    // A time within half a second of midnight rounds to 86400 and becomes 0:00:00 of the next
    // calendar day. Adding one works for negative day numbers too, since each day's time counts
    // forward from its midnight.
    if (seconds >= kSecondsPerDay) {  // rounds up into the next calendar day
        seconds -= kSecondsPerDay;
        ++dayNumber;
    }
    DateParts p;
    civilFromDayNumber(dayNumber, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return p;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Callers check the month range before asking.
    if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return 29;
    return kDays[(month - 1) % 12];
}

bool isValidSerial(double serial) {
    return std::isfinite(serial) && serial >= kMinSerialDate - 0.999988426 && serial < kMaxSerialDate + 0.0000116;
}

std::optional<double> serialFromParts(const DateParts& p) {
    // Every field is checked, and any value out of range gives nullopt.
    if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.day > daysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 ||
        p.second < 0 || p.second > 59)
        return std::nullopt;
    double time = (p.hour * 3600.0 + p.minute * 60.0 + p.second) / kSecondsPerDay;
    return serialFromDayAndTime(dayNumberFromCivil(p.year, p.month, p.day), time);
}

std::optional<double> dateSerial(double year, double month, double day) {
    // The bounds keep the later casts to int64 defined; any fractions are truncated toward zero.
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(day) || std::fabs(year) > 1e6 ||
        std::fabs(month) > 1e8 || std::fabs(day) > 1e9)
        return std::nullopt;
    auto y = static_cast<int64_t>(year);
    if (y >= 0 && y < 100) y = expandTwoDigitYear(static_cast<int>(y), 2);
    // Months outside 1 to 12 roll into years: 2003 with month 14 becomes February 2004, and month
    // 0 becomes December of the year before.
    auto m = static_cast<int64_t>(month) - 1;  // months roll into years
    // Floor division, so a negative m moves the year back.
    y += (m >= 0 ? m : m - 11) / 12;
    m = ((m % 12) + 12) % 12;
    if (y < 100 || y > 9999) return std::nullopt;
    // The day is an offset from the first of the month, so day 32 of January is February 1 and day
    // 0 is the last day of the month before.
    int64_t days = dayNumberFromCivil(static_cast<int>(y), static_cast<int>(m) + 1, 1) + static_cast<int64_t>(day) - 1;
    if (days < kMinSerialDate || days > kMaxSerialDate) return std::nullopt;
    return static_cast<double>(days);
}

double timeSerial(double hour, double minute, double second) {
    // Parts are truncated and summed as seconds, so 25:00 gives about 1.0417 days.
    double seconds = std::trunc(hour) * 3600 + std::trunc(minute) * 60 + std::trunc(second);
    double days = std::floor(seconds / kSecondsPerDay);
    double time = (seconds - days * kSecondsPerDay) / kSecondsPerDay;
    // A negative total moves to an earlier day: -1 hour gives days -1 and time 82800 / 86400,
    // which is serial about -1.958, 23:00 on 1899-12-29.
    return serialFromDayAndTime(static_cast<int64_t>(days), time);
}

int weekdayOf(double serial, int firstDayOfWeek) {
    // 1899-12-30 was a Saturday (7 when weeks start on Sunday).
    int64_t sundayBased = ((dayNumberOf(serial) + 6) % 7 + 7) % 7;  // 0 = Sunday
    // An out-of-range first day is treated as Sunday.
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7) firstDayOfWeek = 1;
    // The result is 1 on the first day of the week; with Monday first, a Saturday gives 6.
    return static_cast<int>(((sundayBased - (firstDayOfWeek - 1)) % 7 + 7) % 7) + 1;
}

double nowSerial() {
    // An installed source takes precedence over the system clock.
    if (clockSource()) return clockSource()();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // A leap second of 60 is clamped to 59 so serialFromParts accepts it.
    DateParts p{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                std::min(local.tm_sec, 59)};
    return serialFromParts(p).value_or(0.0);
}

void setClockSource(ClockSource source) { clockSource() = std::move(source); }

// ---- reading date texts ----

namespace {

struct DateToken {
    enum Kind { Number, Separator, Am, Pm, MonthName };
    Kind kind;
    int value = 0;        // the number, the month of a month name
    int digits = 0;       // for numbers
    std::string sep;      // for separators: "/", "-", ".", ":", " ", "年", "月", "日", "時", "分", "秒", ","
};

DateToken makeToken(DateToken::Kind kind, int value = 0, std::string sep = {}) {
    DateToken t;
    t.kind = kind;
    t.value = value;
    t.sep = std::move(sep);
    return t;
}

bool startsWith(std::string_view s, size_t i, std::string_view word) { return s.substr(i, word.size()) == word; }

bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

int englishMonth(std::string_view word) {
    static constexpr std::string_view kNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                                  "july",    "august",   "september", "october", "november", "december"};
    for (int i = 0; i < 12; ++i) {
        // Any prefix of at least three letters matches, so "Sep", "sept" and "SEPTEMBER" all give
        // 9.
        if (word.size() >= 3 && word.size() <= kNames[i].size() && equalsAsciiNoCase(word, kNames[i].substr(0, word.size())))
            return i + 1;
    }
    return 0;
}

// Turns the text into tokens and gives nullopt for any character it cannot place. A run of blanks
// gives one " " separator, and only right after a number; blanks elsewhere vanish.
std::optional<std::vector<DateToken>> tokenizeDate(std::string_view s) {
    static constexpr std::string_view kJapaneseSeps[] = {"年", "月", "日", "時", "分", "秒"};
    std::vector<DateToken> tokens;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isdigit(c)) {
            DateToken t = makeToken(DateToken::Number);
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
                // At most nine digits go into the value so it cannot overflow int, while digits
                // still counts them all, so later width checks still see the full length.
                if (t.digits < 9) t.value = t.value * 10 + (s[i] - '0');
                ++t.digits;
                ++i;
            }
            tokens.push_back(t);
            continue;
        }
        if (c == ' ' || c == '\t') {
            ++i;
            if (!tokens.empty() && tokens.back().kind == DateToken::Number)
                tokens.push_back(makeToken(DateToken::Separator, 0, " "));
            continue;
        }
        if (c == '/' || c == '-' || c == '.' || c == ':' || c == ',') {
            tokens.push_back(makeToken(DateToken::Separator, 0, std::string(1, static_cast<char>(c))));
            ++i;
            continue;
        }
        if (startsWith(s, i, "午前") || startsWith(s, i, "午後")) {
            tokens.push_back(makeToken(startsWith(s, i, "午前") ? DateToken::Am : DateToken::Pm));
            // Both markers have the same byte length, so one size serves.
            i += std::string_view("午前").size();
            continue;
        }
        bool matched = false;
        for (std::string_view sep : kJapaneseSeps) {
            if (startsWith(s, i, sep)) {
                tokens.push_back(makeToken(DateToken::Separator, 0, std::string(sep)));
                i += sep.size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (std::isalpha(c)) {
            size_t start = i;
            while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
            std::string_view word = s.substr(start, i - start);
            // The single letters "a" and "p" count as AM and PM.
            if (equalsAsciiNoCase(word, "am") || equalsAsciiNoCase(word, "a"))
                tokens.push_back(makeToken(DateToken::Am));
            else if (equalsAsciiNoCase(word, "pm") || equalsAsciiNoCase(word, "p"))
                tokens.push_back(makeToken(DateToken::Pm));
            else if (int month = englishMonth(word))
                tokens.push_back(makeToken(DateToken::MonthName, month));
            else
                return std::nullopt;
            continue;
        }
        return std::nullopt;
    }
    return tokens;
}

struct DateNumber {
    int value;
    int digits;
};

bool isTimeSeparator(const DateToken* t) {
    return t && t->kind == DateToken::Separator && (t->sep == ":" || t->sep == "時" || t->sep == "分" || t->sep == "秒");
}

std::optional<DateParts> resolveDate(const std::vector<DateNumber>& n, int monthName, DateOrder order, int thisYear) {
    auto make = [](int year, int yearDigits, int month, int day) -> std::optional<DateParts> {
        DateParts p;
        p.year = expandTwoDigitYear(year, yearDigits);
        p.month = month;
        p.day = day;
        if (month < 1 || month > 12 || day < 1 || p.year < 100 || p.year > 9999 || day > daysInMonth(p.year, month))
            return std::nullopt;
        return p;
    };
    if (monthName) {
        // A month name with one number takes the current year, and that number is the day.
        if (n.size() == 1) return make(thisYear, 4, monthName, n[0].value);
        if (n.size() != 2) return std::nullopt;
        // "5 Jan 2003", "Jan 5 2003": the number with more digits is the year.
        if (n[0].digits > 2) return make(n[0].value, n[0].digits, monthName, n[1].value);
        return make(n[1].value, n[1].digits, monthName, n[0].value);
    }
    if (n.size() == 2) {
        // Two numbers with one wider than two digits give a year and a month on day 1; otherwise
        // both are month and day of the current year, tried the other way round when the first
        // reading fails, so 13/5 becomes May 13.
        if (n[0].digits > 2) return make(n[0].value, n[0].digits, n[1].value, 1);
        if (n[1].digits > 2) return make(n[1].value, n[1].digits, n[0].value, 1);
        auto p = make(thisYear, 4, n[0].value, n[1].value);
        return p ? p : make(thisYear, 4, n[1].value, n[0].value);
    }
    if (n.size() != 3) return std::nullopt;
    const DateNumber &a = n[0], &b = n[1], &c = n[2];
    // A first number wider than two digits always means year, month, day.
    if (a.digits > 2) return make(a.value, a.digits, b.value, c.value);
    // Unreadable in the preferred order: fall back to the other orders, as the system does.
    std::optional<DateParts> p = order == DateOrder::YearMonthDay ? make(a.value, a.digits, b.value, c.value)
                                                                  : make(c.value, c.digits, a.value, b.value);
    if (!p) p = order == DateOrder::YearMonthDay ? make(c.value, c.digits, a.value, b.value)
                                                 : make(c.value, c.digits, b.value, a.value);
    if (!p) p = make(c.value, c.digits, b.value, a.value);
    return p;
}

// Sorts each number into the date or time group, rejects bad token sequences, then builds the
// serial.
std::optional<double> parseDate(std::string_view text, DateOrder order) {
    auto tokens = tokenizeDate(text);
    if (!tokens || tokens->empty()) return std::nullopt;
    std::vector<DateNumber> dateNumbers;
    std::vector<int> timeNumbers;
    int monthName = 0;
    int ampm = 0;  // 1 = AM, 2 = PM
    bool sawTime = false;
    const auto& t = *tokens;
    for (size_t i = 0; i < t.size(); ++i) {
        const DateToken* prev = i > 0 ? &t[i - 1] : nullptr;
        const DateToken* next = i + 1 < t.size() ? &t[i + 1] : nullptr;
        switch (t[i].kind) {
        case DateToken::Number: {
            bool followedByAmPm = next && (next->kind == DateToken::Am || next->kind == DateToken::Pm);
            bool spaceThenAmPm = next && next->sep == " " && i + 2 < t.size() &&
                                 (t[i + 2].kind == DateToken::Am || t[i + 2].kind == DateToken::Pm);
            // A number counts as time when it is followed by a time marker, follows ':', the hour
            // marker or the minute marker, or sits next to AM or PM, directly or across one space.
            bool isTime = isTimeSeparator(next) || (prev && (prev->sep == ":" || prev->sep == "時" || prev->sep == "分")) ||
                          followedByAmPm || spaceThenAmPm || (prev && (prev->kind == DateToken::Am || prev->kind == DateToken::Pm));
            if (isTime) {
                if (t[i].digits > 2) return std::nullopt;
                timeNumbers.push_back(t[i].value);
                sawTime = true;
            } else {
                if (sawTime) return std::nullopt;  // the date comes before the time
                dateNumbers.push_back({t[i].value, t[i].digits});
            }
            break;
        }
        case DateToken::Am:
        case DateToken::Pm:
            if (ampm) return std::nullopt;
            ampm = t[i].kind == DateToken::Am ? 1 : 2;
            break;
        case DateToken::MonthName:
            if (monthName) return std::nullopt;
            monthName = t[i].value;
            break;
        case DateToken::Separator:
            // No non-space separator may open the text, and two separators in a row are allowed
            // only when one is a space, so "1//2" fails.
            if (!prev && t[i].sep != " ") return std::nullopt;
            if (prev && prev->kind == DateToken::Separator && !(prev->sep == " " || t[i].sep == " ")) return std::nullopt;
            break;
        }
    }
    if (!t.empty() && t.back().kind == DateToken::Separator) {
        const std::string& last = t.back().sep;
        // A trailing separator other than a space or a day, hour, minute or second marker rejects
        // the text, so "2003/1/5/" fails.
        if (last != "日" && last != "秒" && last != "時" && last != "分" && last != " ") return std::nullopt;
    }
    if (dateNumbers.empty() && timeNumbers.empty()) return std::nullopt;
    if (timeNumbers.size() > 3 || dateNumbers.size() > 3) return std::nullopt;
    // AM or PM needs a time number to apply to.
    if (ampm && timeNumbers.empty()) return std::nullopt;

    DateParts parts;
    bool hasDate = !dateNumbers.empty() || monthName;
    if (hasDate) {
        // The year for dates that leave it out comes from the clock source, so setting a source
        // fixes the result.
        int thisYear = splitSerial(nowSerial()).year;
        auto date = resolveDate(dateNumbers, monthName, order, thisYear);
        if (!date) return std::nullopt;
        parts = *date;
    }
    int hour = timeNumbers.size() > 0 ? timeNumbers[0] : 0;
    int minute = timeNumbers.size() > 1 ? timeNumbers[1] : 0;
    int second = timeNumbers.size() > 2 ? timeNumbers[2] : 0;
    if (ampm) {
        if (hour < 1 || hour > 12) return std::nullopt;
        if (ampm == 1 && hour == 12) hour = 0;
        // 12 AM becomes 0, 12 PM stays 12, and 1 to 11 PM add 12; an hour of 0 or above 12 with AM
        // or PM fails.
        if (ampm == 2 && hour < 12) hour += 12;
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    double time = (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
    // A time alone is a fraction of day 0.
    if (!hasDate) return time;
    parts.hour = parts.minute = parts.second = 0;
    // The date is checked at midnight, and the time is then joined under the sign rule.
    auto day = serialFromParts(parts);
    if (!day) return std::nullopt;
    return serialFromDayAndTime(dayNumberOf(*day), time);
}

}  // namespace

// Public entry for reading date texts.
std::optional<double> parseDateText(std::string_view text, DateOrder order) { return parseDate(text, order); }

}  // namespace jet::sql
