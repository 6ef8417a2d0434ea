#include "cli/csv_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace jet::csv {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr double kSecondsPerDay = 86400.0;
constexpr int64_t kDaysFrom1899To1970 = 25569;
// Jet's own range of dates: 100-01-01 to 9999-12-31.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958466.0;

template <typename T>
void appendInteger(std::string& out, T v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendTwoDigits(std::string& out, unsigned v) {
    out.push_back(char('0' + v / 10 % 10));
    out.push_back(char('0' + v % 10));
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

// Appends a non-negative scaled integer with `scale` decimals, trailing zeros dropped.
void appendScaled(std::string& out, bool negative, unsigned __int128 magnitude, unsigned scale) {
    char digits[48];
    int n = 0;
    do {
        digits[n++] = char('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0 && n < 47);
    while (n <= int(scale)) digits[n++] = '0';
    int firstKept = 0;  // index (from the least significant end) of the first digit kept
    while (firstKept < int(scale) && digits[firstKept] == '0') ++firstKept;
    bool allZero = true;
    for (int i = 0; i < n; ++i) allZero = allZero && digits[i] == '0';
    if (negative && !allZero) out.push_back('-');
    for (int i = n - 1; i >= int(scale); --i) out.push_back(digits[i]);
    if (firstKept < int(scale)) {
        out.push_back('.');
        for (int i = int(scale) - 1; i >= firstKept; --i) out.push_back(digits[i]);
    }
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), the inverse of civilFromDays.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

unsigned daysInMonth(int64_t y, unsigned m) {
    static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Reads up to `maxDigits` digits (at least one) at text[pos].
bool readNumber(std::string_view text, size_t& pos, size_t maxDigits, unsigned& value) {
    size_t start = pos;
    value = 0;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
        value = value * 10 + unsigned(text[pos++] - '0');
    return pos > start;
}

bool readDateParts(std::string_view text, size_t& pos, std::string_view format, DateTimeParts& p) {
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            if (pos >= text.size() || text[pos] != format[i]) return false;
            ++pos;
            continue;
        }
        unsigned v = 0;
        switch (format[++i]) {
            case 'Y': if (!readNumber(text, pos, 4, p.year)) return false; break;
            case 'y':
                // Two-digit years as Access reads them: 00-29 this century, 30-99 the last.
                if (!readNumber(text, pos, 2, v)) return false;
                p.year = v < 30 ? 2000 + v : 1900 + v;
                break;
            case 'm': if (!readNumber(text, pos, 2, p.month)) return false; break;
            case 'd': if (!readNumber(text, pos, 2, p.day)) return false; break;
            case 'H': if (!readNumber(text, pos, 2, p.hour)) return false; break;
            case 'M': if (!readNumber(text, pos, 2, p.minute)) return false; break;
            case 'S': if (!readNumber(text, pos, 2, p.second)) return false; break;
            case 'F': if (!readDateParts(text, pos, "%Y-%m-%d", p)) return false; break;
            case 'T': if (!readDateParts(text, pos, "%H:%M:%S", p)) return false; break;
            case '%':
                if (pos >= text.size() || text[pos] != '%') return false;
                ++pos;
                break;
            default:
                if (text.compare(pos, 2, format.substr(i - 1, 2)) != 0) return false;
                pos += 2;
                break;
        }
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<double> parseDateTime(std::string_view text, std::string_view format) {
    DateTimeParts p;
    p.year = 1899;  // a pattern without a date gives the time on day zero, as Jet keeps times
    p.month = 12;
    p.day = 30;
    size_t pos = 0;
    if (!readDateParts(text, pos, format.empty() ? "%Y-%m-%d %H:%M:%S" : format, p) || pos != text.size())
        return std::nullopt;
    if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.day > daysInMonth(p.year, p.month) || p.hour > 23 || p.minute > 59 || p.second > 59)
        return std::nullopt;
    const int64_t day = daysFromCivil(p.year, p.month, p.day) + kDaysFrom1899To1970;
    const double time = (p.hour * 3600.0 + p.minute * 60.0 + p.second) / kSecondsPerDay;
    // The fraction is the time of day on either side of day zero (see dateTimeParts).
    return day < 0 ? double(day) - time : double(day) + time;
}

std::optional<Bytes> parseHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    Bytes bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = uint8_t(high << 4 | low);
    }
    return bytes;
}

void appendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            out.append(text.data() + start, i - start + 1);
            out.push_back('"');
            start = i + 1;
        }
    }
    out.append(text.data() + start, text.size() - start);
    out.push_back('"');
}

void appendDouble(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
        return;
    }
    if (d == 0) d = 0;  // no "-0"
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    out.append(buf, r.ptr);
}

void appendSingle(std::string& out, float f) {
    if (!std::isfinite(f)) {
        appendDouble(out, double(f));
        return;
    }
    if (f == 0) f = 0;
    char buf[80];
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    out.append(buf, r.ptr);
}

void appendCurrency(std::string& out, int64_t scaled) {
    bool negative = scaled < 0;
    using U128 = unsigned __int128;
    U128 magnitude = negative ? static_cast<U128>(-(scaled + 1)) + 1 : static_cast<U128>(scaled);
    appendScaled(out, negative, magnitude, 4);
}

void appendDecimal(std::string& out, const DecimalValue& d) {
    appendScaled(out, d.negative, d.magnitude, d.scale > 28 ? 28 : d.scale);
}

bool dateTimeParts(double days, DateTimeParts& p) {
    if (!std::isfinite(days) || days < kFirstDay || days >= kLastDay) return false;
    // The integer part counts days (either side of 1899-12-30), the fraction is always the time
    // of day, so -1.25 is 1899-12-29 06:00.
    double whole = std::trunc(days);
    int64_t day = static_cast<int64_t>(whole);
    int64_t seconds = std::llround(std::fabs(days - whole) * kSecondsPerDay);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    int64_t y;
    civilFromDays(day - kDaysFrom1899To1970, y, p.month, p.day);
    p.year = unsigned(y);  // the range check above keeps y in 100..9999
    p.hour = unsigned(seconds / 3600);
    p.minute = unsigned(seconds / 60 % 60);
    p.second = unsigned(seconds % 60);
    return true;
}

void appendDateTime(std::string& out, double days) {
    DateTimeParts p;
    if (!dateTimeParts(days, p)) {
        appendDouble(out, days);  // not a date Jet could hold: keep the number
        return;
    }
    appendTwoDigits(out, p.year / 100);
    appendTwoDigits(out, p.year % 100);
    out.push_back('-');
    appendTwoDigits(out, p.month);
    out.push_back('-');
    appendTwoDigits(out, p.day);
    out.push_back(' ');
    appendTwoDigits(out, p.hour);
    out.push_back(':');
    appendTwoDigits(out, p.minute);
    out.push_back(':');
    appendTwoDigits(out, p.second);
}

void appendFormattedDateTime(std::string& out, double days, std::string_view format) {
    DateTimeParts p;
    if (!dateTimeParts(days, p)) {
        appendDouble(out, days);
        return;
    }
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            out.push_back(format[i]);
            continue;
        }
        switch (format[++i]) {
            case 'Y': appendTwoDigits(out, p.year / 100); appendTwoDigits(out, p.year % 100); break;
            case 'y': appendTwoDigits(out, p.year % 100); break;
            case 'm': appendTwoDigits(out, p.month); break;
            case 'd': appendTwoDigits(out, p.day); break;
            case 'H': appendTwoDigits(out, p.hour); break;
            case 'M': appendTwoDigits(out, p.minute); break;
            case 'S': appendTwoDigits(out, p.second); break;
            case 'F': appendFormattedDateTime(out, days, "%Y-%m-%d"); break;
            case 'T': appendFormattedDateTime(out, days, "%H:%M:%S"); break;
            case '%': out.push_back('%'); break;
            default: out.push_back('%'); out.push_back(format[i]); break;
        }
    }
}

void appendGuid(std::string& out, const GuidValue& g) {
    // The first three groups are stored little-endian.
    static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    out.push_back('{');
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        uint8_t b = g.bytes[size_t(kOrder[i])];
        out.push_back(kHexDigits[b >> 4]);
        out.push_back(kHexDigits[b & 0x0F]);
    }
    out.push_back('}');
}

void appendHex(std::string& out, const Bytes& bytes) {
    size_t at = out.size();
    out.resize(at + bytes.size() * 2);
    char* p = out.data() + at;
    for (uint8_t b : bytes) {
        *p++ = kHexDigits[b >> 4];
        *p++ = kHexDigits[b & 0x0F];
    }
}

void appendField(std::string& out, const Value& v) {
    switch (v.kind()) {
        case ValueKind::Null: return;
        case ValueKind::Boolean: out.push_back(v.asBoolean() ? '1' : '0'); return;
        case ValueKind::Byte: appendInteger(out, unsigned(v.asByte())); return;
        case ValueKind::Integer: appendInteger(out, int(v.asInteger())); return;
        case ValueKind::Long: appendInteger(out, v.asLong()); return;
        case ValueKind::Currency: appendCurrency(out, v.asCurrency().scaled); return;
        case ValueKind::Single: appendSingle(out, v.asSingle()); return;
        case ValueKind::Double: appendDouble(out, v.asDouble()); return;
        case ValueKind::DateTime: appendDateTime(out, v.asDateTime().days); return;
        case ValueKind::Text: appendQuoted(out, v.asText()); return;
        case ValueKind::Binary: appendHex(out, v.asBinary()); return;
        case ValueKind::Guid: appendGuid(out, v.asGuid()); return;
        case ValueKind::Decimal: appendDecimal(out, v.asDecimal()); return;
    }
}

void appendRecord(std::string& out, const std::vector<Value>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out.push_back(',');
        appendField(out, values[i]);
    }
    out.append(kLineEnd);
}

void appendHeader(std::string& out, const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out.push_back(',');
        const std::string& n = names[i];
        bool needsQuotes = n.find_first_of(",\"\r\n") != std::string::npos;
        if (needsQuotes)
            appendQuoted(out, n);
        else
            out += n;
    }
    out.append(kLineEnd);
}

}  // namespace jet::csv
