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

}  // namespace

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
