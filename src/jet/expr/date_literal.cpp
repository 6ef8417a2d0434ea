/*
 * Reads the body of a #...# date literal into a serial day count, where 1899-12-30 is day 0 and
 * the fraction is the time of day. A small Scanner walks the text with digit runs of bounded
 * length. parseDateLiteral first checks for a time alone, then reads three numbers joined by one
 * repeated separator and assigns them by the width of the first. It checks the date through
 * daysFromCivil and adds an optional trailing time read by parseTime.
 */
#include "jet/expr/date_literal.h"

#include <cctype>
#include <string>
#include <vector>

namespace jet::sql {

std::optional<long> daysFromCivil(int year, int month, int day) {
    // Years outside 100 to 9999 are rejected, and February gets a 29th day only in Gregorian leap
    // years.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int limit = monthDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > limit) return std::nullopt;
    // Days from 0000-03-01 style era arithmetic, shifted so that 1899-12-30 is day 0.
    int y = year - (month <= 2 ? 1 : 0);
    // y is at least 99 after the year check, so era is just y / 400.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    // Months are counted from March, so March is 0 and February is 11, putting any leap day at the
    // end of the shifted year.
    long mp = (month + 9) % 12;
    long doy = (153 * mp + 2) / 5 + day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long unixDays = era * 146097 + doe - 719468;
    // The era sum puts 1970-01-01 at 0, and adding 25569 moves day 0 to 1899-12-30.
    return unixDays + 25569;
}

namespace {

struct Scanner {
    std::string_view s;
    size_t i = 0;
    void skipSpaces() { while (i < s.size() && s[i] == ' ') ++i; }
    bool atEnd() { skipSpaces(); return i >= s.size(); }
    // Reads at most maxDigits digits and skips no spaces; "12345" read with 4 gives 1234 and
    // leaves the "5".
    std::optional<int> number(int maxDigits) {
        size_t start = i;
        long v = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < size_t(maxDigits))
            v = v * 10 + (s[i++] - '0');
        if (i == start) return std::nullopt;
        return static_cast<int>(v);
    }
    size_t digitsSince(size_t start) const { return i - start; }
};

// Needs hours and minutes, each of at most two digits, with seconds optional; letters after the
// time must spell AM or PM exactly, in any case.
std::optional<double> parseTime(Scanner& sc) {
    auto h = sc.number(2);
    if (!h || sc.i >= sc.s.size() || sc.s[sc.i] != ':') return std::nullopt;
    ++sc.i;
    auto m = sc.number(2);
    if (!m) return std::nullopt;
    int seconds = 0;
    if (sc.i < sc.s.size() && sc.s[sc.i] == ':') {
        ++sc.i;
        auto s = sc.number(2);
        if (!s) return std::nullopt;
        seconds = *s;
    }
    int hour = *h;
    sc.skipSpaces();
    std::string rest;
    while (sc.i < sc.s.size() && std::isalpha(static_cast<unsigned char>(sc.s[sc.i])))
        rest.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(sc.s[sc.i++]))));
    if (rest == "AM" || rest == "PM") {
        if (hour < 1 || hour > 12) return std::nullopt;
        if (rest == "AM" && hour == 12) hour = 0;
        // 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13; hours 0 or 13 to 23 with AM or PM
        // fail.
        if (rest == "PM" && hour != 12) hour += 12;
    } else if (!rest.empty()) {
        return std::nullopt;
    }
    if (hour > 23 || *m > 59 || seconds > 59) return std::nullopt;
    // 13:45 gives 49500 / 86400, about 0.573.
    return (hour * 3600 + *m * 60 + seconds) / 86400.0;
}

}  // namespace

std::optional<double> parseDateLiteral(std::string_view text) {
    Scanner sc{text};
    sc.skipSpaces();
    // A time alone: "13:45" or "1:45 PM".
    size_t save = sc.i;
    // A number followed directly by ':' means the text is a time alone; the scanner is rewound so
    // parseTime reads that number again.
    if (auto first = sc.number(4); first && sc.i < text.size() && text[sc.i] == ':') {
        sc.i = save;
        auto t = parseTime(sc);
        if (!t || !sc.atEnd()) return std::nullopt;
        return *t;
    }
    sc.i = save;
    size_t start = sc.i;
    auto a = sc.number(4);
    if (!a) return std::nullopt;
    size_t aDigits = sc.digitsSince(start);
    if (sc.i >= text.size()) return std::nullopt;
    char sep = text[sc.i];
    if (sep != '/' && sep != '-' && sep != '.') return std::nullopt;
    ++sc.i;
    auto b = sc.number(2);
    // The second separator must repeat the first, so "2003/1-5" is rejected.
    if (!b || sc.i >= text.size() || text[sc.i] != sep) return std::nullopt;
    ++sc.i;
    size_t cStart = sc.i;
    auto c = sc.number(4);
    if (!c) return std::nullopt;
    size_t cDigits = sc.digitsSince(cStart);
    int year, month, day;
    // Four digits in front mean year-month-day, otherwise month/day/year. A two-digit year below
    // 30 falls in the 2000s, so 1/5/29 is 2029 and 1/5/30 is 1930, while a three-digit year stays
    // as written.
    if (aDigits == 4) {
        year = *a, month = *b, day = *c;
    } else {
        month = *a, day = *b, year = *c;
        if (cDigits <= 2) year += year < 30 ? 2000 : 1900;
    }
    auto days = daysFromCivil(year, month, day);
    if (!days) return std::nullopt;
    double result = static_cast<double>(*days);
    if (!sc.atEnd()) {
        auto t = parseTime(sc);
        if (!t || !sc.atEnd()) return std::nullopt;
        // Before day 0 the time is subtracted, so day -1 at 6:00 gives -1.25.
        result += result < 0 ? -*t : *t;
    }
    return result;
}

}  // namespace jet::sql
