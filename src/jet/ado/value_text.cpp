#include "jet/ado/value_text.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "jet/common/column_types.h"
#include "jet/expr/datetime.h"

namespace jet::ado {
namespace {

struct Civil {
    int year, month, day, hour, minute, second;
};

// Days since 1899-12-30 to a calendar date. Before that day Jet counts the days backwards but the
// time of day forwards, so the fraction is taken without its sign.
Civil civilFrom(double days) {
    double whole = std::trunc(days);
    double fraction = std::fabs(days - whole);
    long long secs = std::llround(fraction * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        whole += days < 0 ? -1 : 1;
    }
    // Howard Hinnant's days-to-civil over the 1970 epoch; 1899-12-30 is day -25569.
    long long z = static_cast<long long>(whole) - 25569 + 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    long long d = doy - (153 * mp + 2) / 5 + 1;
    long long m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), static_cast<int>(secs / 3600),
            static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60)};
}

std::string trimmedDecimal(long long scaled, int decimals) {
    bool negative = scaled < 0;
    unsigned long long mag = negative ? 0ULL - static_cast<unsigned long long>(scaled) : scaled;
    unsigned long long pow10 = 1;
    for (int i = 0; i < decimals; ++i) pow10 *= 10;
    std::string out = std::to_string(mag / pow10);
    unsigned long long frac = mag % pow10;
    if (frac != 0) {
        std::string f = std::to_string(frac);
        f.insert(0, static_cast<size_t>(decimals) - f.size(), '0');
        while (!f.empty() && f.back() == '0') f.pop_back();
        out += "." + f;
    }
    return negative ? "-" + out : out;
}

std::string floatText(double d, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, d);
    return buf;
}

std::string decimalText(const DecimalValue& d) {
    std::string digits;
    unsigned __int128 m = d.magnitude;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (d.scale > 0) {
        if (digits.size() <= d.scale) digits.insert(0, d.scale - digits.size() + 1, '0');
        digits.insert(digits.begin() + static_cast<std::ptrdiff_t>(digits.size() - d.scale), '.');
        while (digits.back() == '0') digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
    }
    return d.negative && digits != "0" ? "-" + digits : digits;
}

std::string hexText(const Bytes& b) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(b.size() * 2);
    for (uint8_t c : b) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string dateText(double days) {
    Civil c = civilFrom(days);
    char buf[48];
    bool hasTime = c.hour != 0 || c.minute != 0 || c.second != 0;
    if (std::trunc(days) == 0 && days != 0) {
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", c.hour, c.minute, c.second);
    } else if (!hasTime) {
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", c.year, c.month, c.day);
    } else {
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                      c.second);
    }
    return buf;
}

}  // namespace

std::string dateTimeText(double days) {
    Civil c = civilFrom(days);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                  c.second);
    return buf;
}

std::string valueText(const Value& v) {
    switch (v.kind()) {
        case ValueKind::Null: return "";
        case ValueKind::Boolean: return v.asBoolean() ? "True" : "False";
        case ValueKind::Byte: return std::to_string(v.asByte());
        case ValueKind::Integer: return std::to_string(v.asInteger());
        case ValueKind::Long: return std::to_string(v.asLong());
        case ValueKind::Currency: return trimmedDecimal(v.asCurrency().scaled, 4);
        case ValueKind::Single: return floatText(v.asSingle(), 7);
        case ValueKind::Double: return floatText(v.asDouble(), 15);
        case ValueKind::DateTime: return dateText(v.asDateTime().days);
        case ValueKind::Text: return v.asText();
        case ValueKind::Binary: return hexText(v.asBinary());
        case ValueKind::Guid: return guidText(v.asGuid());
        case ValueKind::Decimal: return decimalText(v.asDecimal());
    }
    return "";
}

std::optional<double> dateFromText(std::string_view text) { return sql::parseDateText(text); }

}  // namespace jet::ado
