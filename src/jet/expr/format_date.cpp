// Date and time formats with the names and separators of a Japanese system.
#include <cctype>
#include <cstdio>
#include <string>
#include <tuple>

#include "jet/expr/conversions.h"
#include "jet/expr/datetime.h"
#include "jet/expr/format.h"

namespace jet::sql {

namespace {

// kEras lists the eras newest first, which eraOf relies on.
struct Era {
    int year, month, day;    // first day of the era
    const char* initial;     // g
    const char* firstChar;   // gg
    const char* name;        // ggg
};

constexpr Era kEras[] = {
    {2019, 5, 1, "R", "令", "令和"},  {1989, 1, 8, "H", "平", "平成"}, {1926, 12, 25, "S", "昭", "昭和"},
    {1912, 7, 30, "T", "大", "大正"}, {1868, 9, 8, "M", "明", "明治"},
};

// Returns the first era whose start is on or before the date. For example, 1989-01-07 falls in 昭和
// and 1989-01-08 starts 平成; a date before 1868-09-08 gets nullptr.
const Era* eraOf(const DateParts& p) {
    for (const Era& e : kEras)
        if (std::tie(p.year, p.month, p.day) >= std::tie(e.year, e.month, e.day)) return &e;
    return nullptr;
}

std::string pad2(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Compares ASCII letters case-insensitively; it expects i to be at most s.size().
bool startsWithNoCase(std::string_view s, size_t i, std::string_view word) {
    if (s.size() - i < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[i + k])) != std::tolower(static_cast<unsigned char>(word[k])))
            return false;
    return true;
}

// Counts how many characters from i equal the letter in any case; lower must be given in lower
// case.
size_t runOf(std::string_view s, size_t i, char lower) {
    size_t n = 0;
    while (i + n < s.size() && std::tolower(static_cast<unsigned char>(s[i + n])) == lower) ++n;
    return n;
}

// Whether an "m" run at i means minutes: right after an hour or right before a second, letting
// separators and literals sit between.
bool mMeansMinute(std::string_view s, size_t i, size_t len, char lastToken) {
    // For example, "h:mm" and "mm:ss" read minutes, but "mm/dd" reads a month because the letter d
    // comes before any s.
    if (lastToken == 'h') return true;
    for (size_t k = i + len; k < s.size(); ++k) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
        if (c == 's') return true;
        if (std::isalpha(static_cast<unsigned char>(c))) return false;
    }
    return false;
}

std::string hour12(int hour, bool pad) {
    // Hour 0 and hour 12 both show as 12; 13 shows as 1.
    int h = hour % 12 == 0 ? 12 : hour % 12;
    return pad ? pad2(h) : std::to_string(h);
}

// A marker anywhere in the format switches every h token to 12-hour form, including those before
// the marker.
bool hasAmPm(std::string_view f) {
    for (size_t i = 0; i < f.size(); ++i)
        if (startsWithNoCase(f, i, "am/pm") || startsWithNoCase(f, i, "a/p") || startsWithNoCase(f, i, "ampm")) return true;
    return false;
}

}  // namespace

std::string monthNameJa(int month, bool abbreviate) {
    return abbreviate ? std::to_string(month) : std::to_string(month) + "月";
}

std::string weekdayNameJa(int weekday, bool abbreviate) {
    static constexpr const char* kNames[] = {"日", "月", "火", "水", "木", "金", "土"};
    // Maps weekday 1..7 to 0..6, with weekday 0 wrapping to Saturday.
    std::string name = kNames[(weekday - 1 + 7) % 7];
    return abbreviate ? name : name + "曜日";
}

std::string formatDateTime(double serial, std::string_view f) {
    // A serial outside the valid range is shown as a plain number, not a date.
    if (!isValidSerial(serial)) return doubleText(serial);
    DateParts p = splitSerial(serial);
    bool twelveHour = hasAmPm(f);
    std::string out;
    char lastToken = 0;  // the last date/time token kind, to tell minutes from months
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '"') {
            size_t end = f.find('"', i + 1);
            if (end == std::string_view::npos) end = f.size();
            out.append(f.substr(i + 1, end - i - 1));
            // An unterminated quote copies the rest of the format literally.
            i = end + 1;
            continue;
        }
        if (c == '\\' && i + 1 < f.size()) {
            size_t len = 1;
            while (i + 1 + len < f.size() && (static_cast<unsigned char>(f[i + 1 + len]) & 0xC0) == 0x80) ++len;
            out.append(f.substr(i + 1, len));
            i += 1 + len;
            continue;
        }
        if (startsWithNoCase(f, i, "am/pm")) {
            // Only the first letter's case chooses upper or lower case for the marker.
            bool upper = f[i] == 'A';
            out += p.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 5;
            continue;
        }
        if (startsWithNoCase(f, i, "a/p")) {
            bool upper = f[i] == 'A';
            out += p.hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
            i += 3;
            continue;
        }
        if (startsWithNoCase(f, i, "ampm")) {
            out += p.hour < 12 ? "午前" : "午後";
            i += 4;
            continue;
        }
        // Letters are taken as whole runs, so n is the token length; any other character is
        // handled one byte at a time and falls to the default copy.
        size_t n = std::isalpha(static_cast<unsigned char>(c)) ? runOf(f, i, lc) : 1;
        switch (lc) {
        case 'c':
            out += dateTimeText(serial);
            break;
        case 'd':
            // One or two d give the day, three or four the short or full weekday name, five the
            // short date and six or more the long date.
            if (n == 1) out += std::to_string(p.day);
            else if (n == 2) out += pad2(p.day);
            else if (n == 3) out += weekdayNameJa(weekdayOf(serial), true);
            else if (n == 4) out += weekdayNameJa(weekdayOf(serial), false);
            else if (n == 5) out += formatDateTime(serial, "yyyy/mm/dd");
            else out += formatDateTime(serial, "yyyy\"年\"m\"月\"d\"日\"");
            lastToken = 'd';
            break;
        case 'a':
            if (n >= 3) {
                // A run of three gives the short name and four or more the full name; "a" or "aa"
                // is copied literally.
                out += weekdayNameJa(weekdayOf(serial), n == 3);
            } else {
                out.append(f.substr(i, n));
            }
            break;
        case 'w':
            if (n == 1) out += std::to_string(weekdayOf(serial));
            else {
                // Week of the year, with Sunday-started weeks and week 1 holding January 1: offset
                // is Jan 1's weekday minus 1. For example, with Jan 1 on a Saturday the offset is
                // 6, so Jan 2 gives (1 + 6) / 7 + 1 = 2.
                DateParts jan1{p.year, 1, 1};
                double start = serialFromParts(jan1).value_or(0);
                int64_t offset = weekdayOf(start) - 1;
                out += std::to_string((dayNumberOf(serial) - dayNumberOf(start) + offset) / 7 + 1);
            }
            break;
        case 'm':
            if (n <= 2 && mMeansMinute(f, i, n, lastToken)) {
                out += n == 1 ? std::to_string(p.minute) : pad2(p.minute);
                lastToken = 'n';
            } else {
                if (n == 1) out += std::to_string(p.month);
                else if (n == 2) out += pad2(p.month);
                else out += monthNameJa(p.month, n == 3);
                lastToken = 'm';
            }
            break;
        case 'q':
            out += std::to_string((p.month - 1) / 3 + 1);
            break;
        case 'y':
            // A single y gives the day of the year (Feb 1 gives 32); yyy gives the two-digit year
            // followed by the day of the year, and four or more y give the full year.
            if (n == 1 || n == 3) {
                if (n == 3) out += pad2(p.year % 100);
                out += std::to_string(dayNumberOf(serial) - dayNumberFromCivil(p.year, 1, 1) + 1);
            } else if (n == 2) {
                out += pad2(p.year % 100);
            } else {
                out += std::to_string(p.year);
            }
            lastToken = 'y';
            break;
        case 'h':
            out += twelveHour ? hour12(p.hour, n >= 2) : (n >= 2 ? pad2(p.hour) : std::to_string(p.hour));
            lastToken = 'h';
            break;
        case 'n':
            out += n >= 2 ? pad2(p.minute) : std::to_string(p.minute);
            lastToken = 'n';
            break;
        case 's':
            out += n >= 2 ? pad2(p.second) : std::to_string(p.second);
            lastToken = 's';
            break;
        case 't':
            // Five or more t give the long time; shorter runs are copied literally.
            if (n >= 5) out += formatDateTime(serial, "h:nn:ss");
            else out.append(f.substr(i, n));
            break;
        case 'g': {
            const Era* e = eraOf(p);
            // A date before every era shows no era text at all.
            if (e) out += n == 1 ? e->initial : n == 2 ? e->firstChar : e->name;
            break;
        }
        case 'e': {
            const Era* e = eraOf(p);
            // The era's first year counts as 1, so 2019-05-01 gives 1; before every era the
            // Gregorian year is used.
            int year = e ? p.year - e->year + 1 : p.year;
            out += n >= 2 ? pad2(year) : std::to_string(year);
            break;
        }
        default:
            // Characters that are not tokens, including separators and letters with no meaning
            // here, are copied as they stand.
            out.append(f.substr(i, n));
            break;
        }
        i += n;
    }
    return out;
}

}  // namespace jet::sql
