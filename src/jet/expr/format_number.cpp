/*
 * Turns a number into text under one section of a custom number format. parseSection tokenises the
 * section into digit places, point, commas, percent, exponent and literal items.
 * formatNumberSection measures those items (integer places, decimals, grouping, scaling commas,
 * percents), then scales and rounds the absolute value through roundedDigits, which works on the
 * value's 15-digit decimal text. It then deals the digits into the places. formatNumber picks the
 * section by sign and zero and decides whether a minus must be added.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "jet/expr/conversions.h"
#include "jet/expr/format_internal.h"

namespace jet::sql::formatting {

namespace {

// One token of a parsed section; only the fields its kind uses are set.
struct Item {
    enum Kind { Digit, Point, Comma, Percent, Exponent, Literal };
    explicit Item(Kind k) : kind(k) {}
    Kind kind;
    char placeholder = 0;  // '0' or '#' for digits; 'E'/'e' for exponents
    // Set for 'E+'/'e+', which print '+' before a non-negative exponent; 'E-'/'e-' print only a
    // '-'.
    bool exponentAlwaysSigned = false;
    std::string text;      // literals
};

Item item(Item::Kind kind) {
    Item i{kind};
    return i;
}

// Quoted text becomes a literal, and an unterminated quote runs to the end. A backslash escapes
// one whole UTF-8 character, and a trailing backslash stays as itself. Adjacent literals merge
// into one item. 'E' or 'e' is an exponent only when a sign follows; otherwise it is text.
std::vector<Item> parseSection(std::string_view s) {
    std::vector<Item> items;
    auto literal = [&](std::string_view t) {
        if (!items.empty() && items.back().kind == Item::Literal) items.back().text += t;
        else {
            Item i = item(Item::Literal);
            i.text = std::string(t);
            items.push_back(i);
        }
    };
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            size_t end = s.find('"', i + 1);
            if (end == std::string_view::npos) end = s.size();
            literal(s.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '\\' && i + 1 < s.size()) {
            size_t len = 1;
            while (i + 1 + len < s.size() && (static_cast<unsigned char>(s[i + 1 + len]) & 0xC0) == 0x80) ++len;
            literal(s.substr(i + 1, len));
            i += len;
        } else if (c == '0' || c == '#') {
            Item d = item(Item::Digit);
            d.placeholder = c;
            items.push_back(d);
        } else if (c == '.') {
            items.push_back(item(Item::Point));
        } else if (c == ',') {
            items.push_back(item(Item::Comma));
        } else if (c == '%') {
            items.push_back(item(Item::Percent));
            // A percent sign is both a scaling marker and printed text, so it yields a Percent
            // item followed by a literal '%'.
            literal("%");
        } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            Item e = item(Item::Exponent);
            e.placeholder = c;
            e.exponentAlwaysSigned = s[i + 1] == '+';
            items.push_back(e);
            // Skips the sign, already recorded in exponentAlwaysSigned.
            ++i;
        } else {
            literal(s.substr(i, 1));
        }
    }
    return items;
}

// Digits of |value| rounded half away from zero at `decimals` places, from its 15-digit decimal
// form (so 2.675 shows as 2.68, as the display rounds the number it shows).
void roundedDigits(double value, int decimals, std::string& integerDigits, std::string& fractionDigits) {
    char buf[64];
    // Gives 15 significant digits: 2.675 becomes 2.67500000000000e+00, so mantissa is
    // 267500000000000 and exponent 0.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string mantissa;
    for (char* p = buf; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa.push_back(*p);
    int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // The decimal point sits after digit (exponent + 1).
    int pointPos = exponent + 1;
    std::string digits = mantissa;
    // Below 0.1, zeros are prefixed so the point sits at index 0: 0.00123 has exponent -3, so
    // pointPos is -2, and the digits become 00123... with pointPos 0.
    if (pointPos < 0) {
        digits.insert(0, static_cast<size_t>(-pointPos), '0');
        pointPos = 0;
    }
    if (static_cast<int>(digits.size()) < pointPos + decimals) digits.append(pointPos + decimals - digits.size(), '0');
    std::string kept = digits.substr(0, pointPos + decimals);
    // Only the first dropped digit decides, and the value is already absolute, so this rounds half
    // away from zero.
    bool roundUp = static_cast<int>(digits.size()) > pointPos + decimals && digits[pointPos + decimals] >= '5';
    if (roundUp) {
        int k = static_cast<int>(kept.size()) - 1;
        while (k >= 0 && kept[k] == '9') kept[k--] = '0';
        // All kept digits were 9s. 9.996 at 2 decimals goes 999, then 000, then 1000 with the
        // point one place later, giving 10 and 00.
        if (k < 0) {
            kept.insert(kept.begin(), '1');
            ++pointPos;
        } else {
            ++kept[k];
        }
    }
    integerDigits = kept.substr(0, pointPos);
    fractionDigits = kept.substr(pointPos);
    size_t first = integerDigits.find_first_not_of('0');
    // A zero integer part comes back empty, so the caller's zero padding decides whether a 0
    // shows.
    integerDigits = first == std::string::npos ? "" : integerDigits.substr(first);
}

}  // namespace

std::string formatNumberSection(double value, std::string_view section, bool withMinus) {
    if (!std::isfinite(value)) return doubleText(value);
    std::vector<Item> items = parseSection(section);
    // Where the parts of the number go.
    size_t pointAt = items.size(), exponentAt = items.size();
    for (size_t i = 0; i < items.size(); ++i) {
        // Only the first point before any exponent counts; other points print nothing.
        if (items[i].kind == Item::Point && pointAt == items.size() && exponentAt == items.size()) pointAt = i;
        if (items[i].kind == Item::Exponent && exponentAt == items.size()) exponentAt = i;
    }
    size_t integerEnd = std::min(pointAt, exponentAt);
    int integerPlaces = 0, decimals = 0, percents = 0;
    size_t firstDigit = items.size(), lastIntegerDigit = items.size();
    bool grouping = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.kind == Item::Percent) ++percents;
        if (it.kind != Item::Digit) continue;
        if (i < integerEnd) {
            ++integerPlaces;
            if (firstDigit == items.size()) firstDigit = i;
            lastIntegerDigit = i;
        } else if (i < exponentAt) {
            ++decimals;
        }
    }
    // Commas between integer digit places group thousands; commas right after the last one scale.
    int scaling = 0;
    for (size_t i = 0; i < integerEnd; ++i) {
        if (items[i].kind != Item::Comma) continue;
        // #,##0 groups, while 0,, divides by 1000 twice. A comma before the first digit place does
        // neither.
        if (firstDigit < i && i < lastIntegerDigit) grouping = true;
        else if (lastIntegerDigit != items.size() && i > lastIntegerDigit) ++scaling;
    }
    double v = std::fabs(value) * std::pow(100.0, percents) / std::pow(1000.0, scaling);
    if (!std::isfinite(v)) return doubleText(value);

    int exponent = 0;
    // Scales v to as many integer digits as there are integer places, at least one: 12345 under
    // 0.00E+00 gives exponent 4 and v 1.2345. The trial rounding catches a carry such as 9.999
    // becoming 10.00, which moves one more power of ten into the exponent.
    if (exponentAt != items.size() && v != 0) {
        int lead = std::max(integerPlaces, 1);
        exponent = static_cast<int>(std::floor(std::log10(v))) - (lead - 1);
        v /= std::pow(10.0, exponent);
        std::string i, f;
        roundedDigits(v, decimals, i, f);
        if (static_cast<int>(i.size()) > lead) {  // rounding carried into a new digit
            ++exponent;
            v /= 10;
        }
    }
    std::string intDigits, fracDigits;
    roundedDigits(v, decimals, intDigits, fracDigits);

    // Zero-padding: every place from the first '0' to the point must show a digit.
    int mustShow = 0;
    // From the first '0' place on, every integer place counts, '#' ones too. So #0 shows 0.5 as 0,
    // and 0# pads to two digits.
    for (size_t i = firstDigit; i < integerEnd; ++i)
        if (items[i].kind == Item::Digit) {
            if (items[i].placeholder == '0' || mustShow > 0) ++mustShow;
        }
    if (static_cast<int>(intDigits.size()) < mustShow) intDigits.insert(0, mustShow - intDigits.size(), '0');
    // Trailing zeros in '#' places fall away.
    {
        // The fraction places match fracDigits one to one. Trailing zeros are dropped from the
        // right only while their place is '#': under 0.0#, 1.5's 50 becomes 5, while 0.#0 keeps
        // 50.
        int k = static_cast<int>(fracDigits.size()) - 1;
        std::vector<char> fracPlaces;
        for (size_t i = pointAt + 1; i < exponentAt && i < items.size(); ++i)
            if (items[i].kind == Item::Digit) fracPlaces.push_back(items[i].placeholder);
        while (k >= 0 && fracDigits[k] == '0' && fracPlaces[k] == '#') fracDigits.erase(k--);
    }

    // The minus goes before any leading literal text.
    std::string out = withMinus ? "-" : "";
    // The integer part, right to left; the first digit place takes any extra digits.
    std::string integerText;
    {
        std::vector<std::string> pieces;
        int remaining = static_cast<int>(intDigits.size());
        auto digitWithGroup = [&](int index) {  // index from the left of intDigits
            std::string d(1, intDigits[index]);
            int fromRight = static_cast<int>(intDigits.size()) - 1 - index;
            if (grouping && fromRight > 0 && fromRight % 3 == 0) d += ",";
            return d;
        };
        // Digits are dealt from the right, and a '#' place with none left prints nothing. The
        // leftmost place takes all remaining digits. With #,##0 and 1234567, the right places take
        // 7, 6 and 5, and the first takes 1234 with commas after 1 and 4: 1,234,567.
        for (size_t i = integerEnd; i-- > 0;) {
            const Item& it = items[i];
            if (it.kind == Item::Literal) pieces.push_back(it.text);
            if (it.kind != Item::Digit) continue;
            std::string piece;
            if (i == firstDigit) {
                for (int k = 0; k < remaining; ++k) piece += digitWithGroup(k);
                remaining = 0;
            } else if (remaining > 0) {
                piece = digitWithGroup(--remaining);
            }
            pieces.push_back(piece);
        }
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) integerText += *it;
    }
    out += integerText;
    size_t fracIndex = 0;
    // Here percent and comma items print nothing.
    for (size_t i = integerEnd; i < items.size(); ++i) {
        const Item& it = items[i];
        switch (it.kind) {
        case Item::Point: if (i == pointAt) out += "."; break;
        case Item::Digit:
            if (i < exponentAt) {
                if (fracIndex < fracDigits.size()) out += fracDigits[fracIndex];
                ++fracIndex;
            }
            break;
        case Item::Literal: out += it.text; break;
        // Digit places right after the exponent set its minimum width: exponent 4 prints E+04
        // under E+00 and E4 under E-0.
        case Item::Exponent: {
            int places = 0;
            size_t j = i + 1;
            for (; j < items.size() && items[j].kind == Item::Digit; ++j) ++places;
            out += it.placeholder;
            if (exponent < 0) out += "-";
            else if (it.exponentAlwaysSigned) out += "+";
            std::string e = std::to_string(std::abs(exponent));
            if (static_cast<int>(e.size()) < places) e.insert(0, places - e.size(), '0');
            out += e;
            i = j - 1;
            break;
        }
        default: break;
        }
    }
    return out;
}

// Zero with a non-empty third section uses that section. A negative uses the second section as
// written, so it supplies its own sign, unless that section is empty; then the first is used with
// a minus. Anything else uses the first, with a minus for negatives.
std::string formatNumber(double value, const std::vector<std::string>& sections) {
    if (sections.empty()) return formatNumberSection(value, "", value < 0);
    // Which section: a rounded-to-zero value still counts by its sign, as the display does.
    if (value == 0 && sections.size() >= 3 && !sections[2].empty()) return formatNumberSection(0, sections[2], false);
    if (value < 0 && sections.size() >= 2) {
        if (sections[1].empty()) return formatNumberSection(value, sections[0], true);
        return formatNumberSection(value, sections[1], false);
    }
    return formatNumberSection(value, sections[0], value < 0);
}

}  // namespace jet::sql::formatting
