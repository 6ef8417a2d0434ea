/*
 * Implements Format(): formatValue splits the format into ';' sections and gives Null the fourth
 * section. It then resolves the named formats, matched case-insensitively against the whole
 * format, and otherwise classifies the first section as number, date, text or literal. Number
 * sections go to formatNumber with all sections, date sections to formatDateTime, and text
 * sections to formatText. The helpers in the formatting namespace (splitSections, classifySection,
 * formatText) share one set of quoting rules: text in double quotes is literal and a backslash
 * makes the next character literal.
 */
#include "jet/expr/format.h"

#include <cctype>

#include "jet/expr/conversions.h"
#include "jet/expr/datetime.h"
#include "jet/expr/format_internal.h"
#include "jet/expr/text_util.h"
#include "jet/expr/value_ops_errors.h"
#include "util/utf8.h"

namespace jet::sql {

namespace formatting {

// The result always holds at least one section, even for an empty format. Quotes and backslash
// escapes stay in the section text for the later passes; only an unquoted ';' splits. For example,
// "#;-#;\"a;b\"" gives three sections, the last one being "a;b" with its quotes. A backslash
// inside quotes is copied as a plain character.
std::vector<std::string> splitSections(std::string_view format) {
    std::vector<std::string> sections(1);
    bool quoted = false;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '"') quoted = !quoted;
        if (c == '\\' && !quoted && i + 1 < format.size()) {
            sections.back() += format.substr(i, 2);
            ++i;
            continue;
        }
        if (c == ';' && !quoted) {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// Skips quoted text and escaped characters. The first unquoted 0 or # decides Number at once.
// Otherwise any date/time letter, or a run of "aaa", makes the section a date section ahead of any
// @ or &. A section with none of these is Literal.
SectionKind classifySection(std::string_view s) {
    bool date = false, text = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            size_t end = s.find('"', i + 1);
            i = end == std::string_view::npos ? s.size() : end;
            continue;
        }
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '0' || c == '#') return SectionKind::Number;
        char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (std::string_view("dmyhnswqcgte").find(lc) != std::string_view::npos) date = true;
        if (lc == 'a' && i + 2 < s.size() && std::tolower(static_cast<unsigned char>(s[i + 1])) == 'a' &&
            std::tolower(static_cast<unsigned char>(s[i + 2])) == 'a')
            date = true;
        if (c == '@' || c == '&') text = true;
    }
    if (date) return SectionKind::Date;
    if (text) return SectionKind::Text;
    return SectionKind::Literal;
}

// The text is split into whole UTF-8 characters, so a multibyte character fills exactly one
// placeholder.
std::string formatText(std::string_view text, std::string_view section) {
    // Placeholders: @ shows a character or a space, & a character or nothing; < and > change case;
    // ! fills from the left instead of the right.
    std::vector<std::string> chars;
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        qrnl::utf8::next(text, pos);
        chars.emplace_back(text.substr(start, pos - start));
    }
    int places = 0;
    bool fromLeft = false, lower = false, upper = false;
    // The first pass only counts placeholders and reads the flags; the flags apply to the whole
    // section wherever they appear.
    for (size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (c == '"') {
            size_t end = section.find('"', i + 1);
            i = end == std::string_view::npos ? section.size() : end;
        } else if (c == '\\') {
            ++i;
        } else if (c == '@' || c == '&') {
            ++places;
        } else if (c == '!') {
            fromLeft = true;
        } else if (c == '<') {
            lower = true;
        } else if (c == '>') {
            upper = true;
        }
    }
    // Works byte by byte; when both < and > appear, upper case wins because it is applied last.
    auto cased = [&](std::string s) {
        for (char& ch : s) {
            if (lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        return s;
    };
    int count = static_cast<int>(chars.size());
    int missing = std::max(0, places - count);
    int next = 0;
    std::string out;
    int place = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (c == '"') {
            size_t end = section.find('"', i + 1);
            if (end == std::string_view::npos) end = section.size();
            out.append(section.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '\\' && i + 1 < section.size()) {
            out += section[++i];
        } else if (c == '@' || c == '&') {
            // Without '!' the text is right-aligned: the first `missing` places are empty. For
            // example, "ab" in "@@@@" gives "  ab" and in "&&&&" gives "ab". With '!' the places
            // after the text runs out are the empty ones.
            bool empty = fromLeft ? next >= count : place < missing;
            if (empty) {
                if (c == '@') out += ' ';
            } else if (!fromLeft && place == missing && count > places) {
                // The first filled place takes the characters that have no place of their own.
                for (int k = 0; k <= count - places; ++k) out += cased(chars[next++]);
            } else {
                out += cased(chars[next++]);
            }
            ++place;
            // With '!' any characters beyond the last place are appended right after it.
            if (fromLeft && place == places)
                while (next < count) out += cased(chars[next++]);
        } else if (c == '!' || c == '<' || c == '>') {
            continue;
        } else {
            out += c;
        }
    }
    // A section with no placeholders still shows the whole text, in front of its literal
    // characters.
    if (places == 0) out = cased(std::string(text)) + out;
    return out;
}

}  // namespace formatting

namespace {

using namespace formatting;

struct NamedFormat {
    std::string_view name;
    std::string_view pattern;  // a custom format, or "" when handled in code
};

// The named formats with a Japanese system's settings (yen with no decimals, yyyy/mm/dd dates).
constexpr NamedFormat kNamedNumberFormats[] = {
    {"Currency", "\\\\#,##0;-\\\\#,##0"},
    {"Fixed", "0.00"},
    {"Standard", "#,##0.00"},
    {"Percent", "0.00%"},
    {"Scientific", "0.00E+00"},
};

constexpr NamedFormat kNamedDateFormats[] = {
    {"Long Date", "yyyy\"年\"m\"月\"d\"日\""},
    {"Medium Date", "yy-mm-dd"},
    {"Short Date", "yyyy/mm/dd"},
    {"Long Time", "h:nn:ss"},
    {"Medium Time", "hh:nn AMPM"},
    {"Short Time", "hh:nn"},
};

// Text is parsed as a number; a numeric kind converts directly; anything else has no number, and
// the callers then fall back to the value's plain text.
std::optional<double> numberOf(const Value& v) {
    if (v.kind() == ValueKind::Text) return parseNumberText(v.asText());
    if (isNumericKind(v.kind())) return toDouble(v);
    return std::nullopt;
}

// Text is read in year-month-day order; a number counts only if it is a valid serial date, so a
// number out of range is never shown as a date.
std::optional<double> serialOf(const Value& v) {
    if (v.kind() == ValueKind::Text) {
        if (auto d = parseDateText(v.asText())) return d;
        return std::nullopt;
    }
    if (isNumericKind(v.kind())) {
        double d = toDouble(v);
        if (isValidSerial(d)) return d;
    }
    return std::nullopt;
}

// A value that is not numeric is shown as its plain text instead of yes or no.
std::string yesNo(const Value& v, const char* yes, const char* no) {
    auto d = numberOf(v);
    if (!d) return toText(v);
    return *d != 0 ? yes : no;
}

}  // namespace

std::string formatValue(const Value& v, std::string_view format) {
    std::vector<std::string> sections = splitSections(format);
    // The Null check comes before the empty-format check, so Null gives "" unless there are at
    // least four sections.
    if (v.isNull()) return sections.size() >= 4 ? formatText("", sections[3]) : std::string();
    if (format.empty()) return toText(v);

    if (equalsIgnoreCase(format, "General Number")) {
        auto d = numberOf(v);
        return d ? doubleText(*d) : toText(v);
    }
    if (equalsIgnoreCase(format, "General Date")) {
        auto s = serialOf(v);
        return s ? dateTimeText(*s) : toText(v);
    }
    if (equalsIgnoreCase(format, "Yes/No")) return yesNo(v, "Yes", "No");
    if (equalsIgnoreCase(format, "True/False")) return yesNo(v, "True", "False");
    if (equalsIgnoreCase(format, "On/Off")) return yesNo(v, "On", "Off");
    for (const NamedFormat& n : kNamedNumberFormats)
        if (equalsIgnoreCase(format, n.name)) return formatValue(v, n.pattern);
    // A date name with a value that is not a date falls back to the value's plain text rather than
    // an error.
    for (const NamedFormat& n : kNamedDateFormats) {
        if (!equalsIgnoreCase(format, n.name)) continue;
        auto s = serialOf(v);
        return s ? formatDateTime(*s, n.pattern) : toText(v);
    }

    switch (classifySection(sections[0])) {
    case SectionKind::Number: {
        auto d = numberOf(v);
        return d ? formatNumber(*d, sections) : toText(v);
    }
    case SectionKind::Date: {
        auto s = serialOf(v);
        // Only the first section is used for dates; any further sections are ignored.
        return s ? formatDateTime(*s, sections[0]) : toText(v);
    }
    case SectionKind::Text:
        return formatText(toText(v), sections[0]);
    case SectionKind::Literal: {
        auto d = numberOf(v);
        // A literal-only section is tried as a number format first, so the number's section choice
        // applies; only a value that is not numeric is shown as text.
        if (d) return formatNumber(*d, sections);
        return formatText(toText(v), sections[0]);
    }
    }
    return toText(v);
}

}  // namespace jet::sql
