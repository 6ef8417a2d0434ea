#include "jet/expr/conversions.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "jet/common/column_types.h"
#include "jet/expr/datetime.h"
#include "jet/expr/value_ops_errors.h"

namespace jet::sql {

namespace {

using u128 = unsigned __int128;

// scannedToDecimal returns nullopt as soon as the magnitude reaches this, so every DecimalValue
// built here fits in 96 bits.
constexpr u128 kDecimalLimit = (static_cast<u128>(1) << 96);  // magnitudes stay below 2^96
// The largest scale scannedToDecimal keeps; further fraction digits are rounded away.
constexpr int kMaxDecimalScale = 28;
// Currency is held as value times 10000 in an int64, so 1.5 is stored as 15000.
constexpr int64_t kCurrencyScale = 10000;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Strips ASCII blanks and the three-byte wide space from both ends in any mix, so a run such as
// space, wide space, tab all goes.
std::string_view trimBlanks(std::string_view s) {
    // The ideographic space (U+3000) counts as a blank on a Japanese system.
    static constexpr std::string_view kWideSpace = "\xE3\x80\x80";
    // Each pass removes one blank, trying the front before the back, and the loop ends only when
    // neither end has a blank.
    for (;;) {
        if (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
        else if (s.substr(0, 3) == kWideSpace) s.remove_prefix(3);
        else if (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
        else if (s.size() >= 3 && s.substr(s.size() - 3) == kWideSpace) s.remove_suffix(3);
        else return s;
    }
}

// A number read from text, before it becomes a double or a decimal.
struct ScannedNumber {
    bool negative = false;
    // In practice every digit read is stored, leading zeros included; scannedToDecimal strips them
    // later.
    std::string digits;  // without leading zeros' meaning: all significant digits, integer then fraction
    // The value is digits times 10^(exponent - fractionDigits); "12.5e1" gives digits "125",
    // fractionDigits 1 and exponent 1, so 125.
    int fractionDigits = 0;
    int exponent = 0;
};

// Reads "&H" as hex and "&O" or a bare "&" as octal, and returns nullopt for an empty digit run, a
// digit outside the base or a value above 32 bits; "&HFFFF" is 65535, which the 16-bit cast turns
// into -1.
std::optional<int64_t> parseRadix(std::string_view s) {
    if (s.size() < 2 || s[0] != '&') return std::nullopt;
    int base = 8;
    size_t i = 1;
    if (s[1] == 'H' || s[1] == 'h') base = 16, i = 2;
    else if (s[1] == 'O' || s[1] == 'o') i = 2;
    if (i >= s.size()) return std::nullopt;
    uint64_t value = 0;
    for (; i < s.size(); ++i) {
        // Anything that is not a hex digit maps to 99, so it fails the base test in either base,
        // and hex letters in an octal text fail as 10 to 15.
        int d = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
                : std::isxdigit(static_cast<unsigned char>(s[i])) ? std::tolower(s[i]) - 'a' + 10
                                                                   : 99;
        if (d >= base) return std::nullopt;
        value = value * base + d;
        // Testing after every digit keeps the uint64 far from overflow, since it never exceeds
        // 2^32 - 1 before the next multiply.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    // Up to four hex digits read as a 16-bit Integer, more as a 32-bit Long, as the literals do.
    if (value <= 0xFFFF) return static_cast<int16_t>(value);
    // Values above 0x7FFFFFFF wrap to negative, so "&HFFFFFFFF" gives -1.
    return static_cast<int32_t>(value);
}

// The whole trimmed text must be consumed; anything left after the number or its exponent gives
// nullopt.
std::optional<ScannedNumber> scanNumber(std::string_view text) {
    std::string_view s = trimBlanks(text);
    ScannedNumber n;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negative = s[i++] == '-';
    bool anyDigit = false, point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            anyDigit = true;
            n.digits.push_back(c);
            if (point) ++n.fractionDigits;
        } else if (c == ',' && !point && anyDigit) {
            continue;  // thousands separator
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point has no digit and is unreadable.
    if (!anyDigit) return std::nullopt;
    // 'D' is accepted as an exponent letter, just like 'E'.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        ++i;
        bool negExp = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negExp = s[i++] == '-';
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
        int e = 0;
        // Clamping keeps e from overflowing int; an exponent of 100000 already puts any double or
        // decimal out of range.
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) e = std::min(e * 10 + (s[i] - '0'), 100000);
        n.exponent = negExp ? -e : e;
    }
    if (i != s.size()) return std::nullopt;
    return n;
}

// Rebuilds the number as one strtod text so rounding happens once; "1.25" becomes "125e-2".
double scannedToDouble(const ScannedNumber& n) {
    std::string text = (n.negative ? "-" : "") + n.digits + "e" + std::to_string(n.exponent - n.fractionDigits);
    return std::strtod(text.c_str(), nullptr);
}

std::optional<DecimalValue> scannedToDecimal(const ScannedNumber& n) {
    std::string digits = n.digits;
    // A negative scale means whole zeros are missing; "1.5e3" has scale 1 - 3 = -2, so two zeros
    // are appended to give "1500" at scale 0.
    int scale = n.fractionDigits - n.exponent;
    while (scale < 0) digits.push_back('0'), ++scale;
    size_t first = digits.find_first_not_of('0');
    // An all-zero digit string becomes "0".
    digits = first == std::string::npos ? "0" : digits.substr(first);
    // Too many fraction digits: round half to even down to the largest scale that fits.
    while (scale > kMaxDecimalScale || digits.size() > 29) {
        // An integer longer than 29 digits has no fraction digit left to drop, so it is out of
        // range.
        if (scale == 0) return std::nullopt;
        int dropped = digits.back() - '0';
        digits.pop_back();
        --scale;
        if (digits.empty()) digits = "0";
        int last = digits.back() - '0';
        if (dropped > 5 || (dropped == 5 && last % 2 == 1)) {
            // add one to the remaining digits
            int k = static_cast<int>(digits.size()) - 1;
            while (k >= 0 && digits[k] == '9') digits[k--] = '0';
            // A carry through all nines, as in "999", prepends a 1 and lengthens the string, which
            // the loop condition then rechecks.
            if (k < 0) digits.insert(digits.begin(), '1');
            else ++digits[k];
        }
    }
    u128 magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + static_cast<u128>(c - '0');
        // Stops as soon as the value reaches 2^96, before more digits could overflow the u128.
        if (magnitude >= kDecimalLimit) return std::nullopt;
    }
    // A magnitude of zero is never marked negative, so "-0.00" gives plain zero.
    return DecimalValue{magnitude, static_cast<uint8_t>(scale), n.negative && magnitude != 0};
}

// The result is exact only for n up to 38, the largest power of ten a u128 holds.
u128 pow10(int n) {
    u128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// Builds the decimal text by repeated division by ten, putting each remainder digit in front.
std::string u128Text(u128 v) {
    if (v == 0) return "0";
    std::string s;
    while (v) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10))), v /= 10;
    return s;
}

// Rounds magnitude/10^from to scale `to` (to < from), half to even.
u128 rescaleDown(u128 magnitude, int from, int to) {
    u128 divisor = pow10(from - to);
    u128 q = magnitude / divisor, r = magnitude % divisor;
    u128 half = divisor / 2;
    // The divisor is a power of ten of at least 10, so it is even, and a tie rounds up only when q
    // is odd: 125 at scale 2 gives 1.2 at scale 1, and 135 gives 1.4.
    if (r > half || (r == half && divisor % 2 == 0 && (q & 1))) ++q;
    return q;
}

// Each pair of bytes is read low byte first and written out as UTF-8. A final odd byte is dropped,
// and each surrogate half becomes U+FFFD on its own, so surrogate pairs are never joined.
std::string binaryText(const Bytes& bytes) {
    // A byte array read as text is UTF-16 code units, as the variant conversion does.
    std::string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t cp = static_cast<char32_t>(bytes[i] | (bytes[i + 1] << 8));
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        // One, two or three UTF-8 bytes, by whether the code unit is below 0x80, below 0x800, or
        // above.
        if (cp < 0x80) out.push_back(static_cast<char>(cp));
        else if (cp < 0x800) out.push_back(static_cast<char>(0xC0 | (cp >> 6))), out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string currencyText(int64_t scaled) {
    bool negative = scaled < 0;
    // Negating scaled + 1 and adding one back gives the magnitude of INT64_MIN without signed
    // overflow; 15000 then prints as "1.5".
    u128 magnitude = negative ? static_cast<u128>(-(scaled + 1)) + 1 : static_cast<u128>(scaled);
    return decimalText(DecimalValue{magnitude, 4, negative});
}

double checkedRange(double d, double low, double high) {
    // The negated test also rejects NaN, which fails both comparisons.
    if (!(d >= low && d <= high)) raiseOverflow();
    return d;
}

}  // namespace

std::optional<double> parseNumberText(std::string_view text) {
    std::string_view s = trimBlanks(text);
    // Radix forms are tried first, so "&H10" gives 16.
    if (auto radix = parseRadix(s)) return static_cast<double>(*radix);
    auto n = scanNumber(s);
    if (!n) return std::nullopt;
    double d = scannedToDouble(*n);
    // A result too large for a double, such as "1e400", counts as unreadable here rather than as
    // an overflow.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Blanks are removed from the whole text before reading, so "1 2 3" reads as 123, and reading
// stops at the first character that cannot continue the number.
double valOfText(std::string_view text) {
    std::string compact;
    for (char c : text)
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r')) compact.push_back(c);
    // Takes the longest run of digits of the base after the prefix, so "&H1FZ" reads 31; an empty
    // run or a value above 32 bits gives 0.
    if (compact.size() >= 2 && compact[0] == '&') {
        size_t end = 1;
        bool hex = compact[1] == 'H' || compact[1] == 'h';
        if (hex || compact[1] == 'O' || compact[1] == 'o') ++end;
        while (end < compact.size() && (hex ? std::isxdigit(static_cast<unsigned char>(compact[end]))
                                            : (compact[end] >= '0' && compact[end] <= '7')))
            ++end;
        auto radix = parseRadix(std::string_view(compact).substr(0, end));
        return radix ? static_cast<double>(*radix) : 0.0;
    }
    size_t i = 0;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) ++i;
    size_t mantissaStart = i;
    bool point = false;
    // A second point ends the mantissa, so "1.2.3" reads 1.2.
    while (i < compact.size() && (std::isdigit(static_cast<unsigned char>(compact[i])) || (compact[i] == '.' && !point))) {
        if (compact[i] == '.') point = true;
        ++i;
    }
    // The mantissa needs at least one digit, so "-." or "+" gives 0.
    bool anyDigit = compact.find_first_of("0123456789", mantissaStart) < i;
    if (!anyDigit) return 0.0;
    std::string number = compact.substr(0, i);
    // The exponent is appended only when a digit follows, so "12e" reads 12. A 'D' is rewritten as
    // 'e' because strtod does not accept it.
    if (i < compact.size() && (compact[i] == 'e' || compact[i] == 'E' || compact[i] == 'd' || compact[i] == 'D')) {
        size_t j = i + 1;
        if (j < compact.size() && (compact[j] == '+' || compact[j] == '-')) ++j;
        if (j < compact.size() && std::isdigit(static_cast<unsigned char>(compact[j]))) {
            while (j < compact.size() && std::isdigit(static_cast<unsigned char>(compact[j]))) ++j;
            number += "e" + compact.substr(i + 1, j - i - 1);
        }
    }
    double d = std::strtod(number.c_str(), nullptr);
    // Unlike parseNumberText, a result too large for a double raises an overflow here.
    if (!std::isfinite(d)) raiseOverflow();
    return d;
}

std::string doubleText(double d, int significantDigits) {
    if (d == 0) return "0";  // also for -0
    char buf[64];
    // %G picks fixed or exponent form and drops trailing zeros; 0.5 gives "0.5", and 1e20 at 15
    // digits gives "1E+20".
    std::snprintf(buf, sizeof buf, "%.*G", significantDigits, d);
    return buf;
}

std::string dateTimeText(double serial) {
    // Years are printed as four digits and hours without padding, so 12:00 on day zero shows as
    // "12:00:00" and serial 0 as "0:00:00".
    if (!isValidSerial(serial)) return doubleText(serial);  // a damaged value shows as its number
    DateParts p = splitSerial(serial);
    char date[32], time[32];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", p.year, p.month, p.day);
    std::snprintf(time, sizeof time, "%d:%02d:%02d", p.hour, p.minute, p.second);
    // dayNumberOf truncates, so any serial between -1 and 1 shows its time alone.
    if (dayNumberOf(serial) == 0) return time;
    if (p.hour == 0 && p.minute == 0 && p.second == 0) return date;
    return std::string(date) + " " + time;
}

std::string decimalText(const DecimalValue& d) {
    std::string digits = u128Text(d.magnitude);
    if (d.scale > 0) {
        // Pads with zeros so at least one digit stays before the point; magnitude 5 at scale 3
        // becomes "0005" and then "0.005".
        if (digits.size() <= d.scale) digits.insert(0, d.scale - digits.size() + 1, '0');
        digits.insert(digits.size() - d.scale, ".");
        while (digits.back() == '0') digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
    }
    if (d.negative && digits != "0") digits.insert(0, "-");
    return digits;
}

double decimalToDouble(const DecimalValue& d) {
    // The division is done in long double and narrowed to double only once at the end.
    auto v = static_cast<long double>(d.magnitude) / static_cast<long double>(pow10(d.scale));
    return static_cast<double>(d.negative ? -v : v);
}

std::optional<DecimalValue> decimalFromDouble(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    char buf[64];
    // The digit string that scanNumber reads always has 15 digits; 0.1 becomes
    // "1.00000000000000E-01", which gives scale 15 and magnitude 100000000000000.
    std::snprintf(buf, sizeof buf, "%.14E", d);  // 15 significant digits, as the conversion keeps
    auto n = scanNumber(buf);
    if (!n) return std::nullopt;
    return scannedToDecimal(*n);
}

std::optional<DecimalValue> parseDecimalText(std::string_view text) {
    // Radix forms are not read here, so "&H10" gives nullopt.
    auto n = scanNumber(text);
    if (!n) return std::nullopt;
    return scannedToDecimal(*n);
}

// nearbyint rounds in the current floating-point mode, which gives ties to even only under the
// default round-to-nearest mode.
double roundHalfEven(double d) { return std::nearbyint(d); }

// Text, Binary, Guid and Null are not numeric kinds.
bool isNumericKind(ValueKind k) {
    switch (k) {
    case ValueKind::Boolean: case ValueKind::Byte: case ValueKind::Integer: case ValueKind::Long:
    case ValueKind::Currency: case ValueKind::Single: case ValueKind::Double: case ValueKind::DateTime:
    case ValueKind::Decimal:
        return true;
    default:
        return false;
    }
}

std::string toText(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Null: raiseInvalidUseOfNull();
    case ValueKind::Boolean: return v.asBoolean() ? "True" : "False";
    case ValueKind::Byte: return std::to_string(v.asByte());
    case ValueKind::Integer: return std::to_string(v.asInteger());
    case ValueKind::Long: return std::to_string(v.asLong());
    case ValueKind::Currency: return currencyText(v.asCurrency().scaled);
    // Singles keep 7 significant digits and doubles 15, so 0.1f prints "0.1".
    case ValueKind::Single: return doubleText(v.asSingle(), 7);
    case ValueKind::Double: return doubleText(v.asDouble(), 15);
    case ValueKind::DateTime: return dateTimeText(v.asDateTime().days);
    case ValueKind::Text: return v.asText();
    case ValueKind::Binary: return binaryText(v.asBinary());
    case ValueKind::Guid: return guidText(v.asGuid());
    case ValueKind::Decimal: return decimalText(v.asDecimal());
    }
    // Only reached for a kind outside the listed cases.
    return {};
}

std::string toTextOrEmpty(const Value& v) { return v.isNull() ? std::string() : toText(v); }

double toDouble(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Null: raiseInvalidUseOfNull();
    // True converts to -1, not 1.
    case ValueKind::Boolean: return v.asBoolean() ? -1.0 : 0.0;
    case ValueKind::Byte: return v.asByte();
    case ValueKind::Integer: return v.asInteger();
    case ValueKind::Long: return v.asLong();
    case ValueKind::Currency: return static_cast<double>(v.asCurrency().scaled) / kCurrencyScale;
    case ValueKind::Single: return v.asSingle();
    case ValueKind::Double: return v.asDouble();
    case ValueKind::DateTime: return v.asDateTime().days;
    case ValueKind::Decimal: return decimalToDouble(v.asDecimal());
    // Only number forms are read; a date text such as "2003/01/05" is a type mismatch here.
    case ValueKind::Text: {
        auto d = parseNumberText(v.asText());
        if (!d) raiseTypeMismatch();
        return *d;
    }
    default: raiseTypeMismatch();
    }
}

int16_t toInteger(const Value& v) {
    // Rounding happens before the range check, so 32767.5 rounds to 32768 and overflows, while
    // -32768.5 rounds to -32768 and passes.
    return static_cast<int16_t>(checkedRange(roundHalfEven(toDouble(v)), -32768, 32767));
}

int32_t toLong(const Value& v) {
    return static_cast<int32_t>(checkedRange(roundHalfEven(toDouble(v)), -2147483648.0, 2147483647.0));
}

// -0.4 rounds to minus zero, which passes the lower bound and gives 0.
uint8_t toByte(const Value& v) { return static_cast<uint8_t>(checkedRange(roundHalfEven(toDouble(v)), 0, 255)); }

float toSingle(const Value& v) {
    double d = toDouble(v);
    // Only the magnitude is checked; a value within float range is narrowed and keeps about 7
    // significant digits.
    if (std::fabs(d) > std::numeric_limits<float>::max()) raiseOverflow();
    return static_cast<float>(d);
}

DecimalValue toDecimal(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Decimal: return v.asDecimal();
    case ValueKind::Currency: {
        int64_t s = v.asCurrency().scaled;
        // Currency becomes an exact decimal at scale 4, negated the same overflow-free way as in
        // currencyText.
        DecimalValue d{s < 0 ? static_cast<u128>(-(s + 1)) + 1 : static_cast<u128>(s), 4, s < 0};
        return d;
    }
    case ValueKind::Text: {
        if (auto d = parseDecimalText(v.asText())) return *d;
        // Text that reads as a number but not as a decimal, such as "1e40", is an overflow; text
        // that reads as neither is a type mismatch.
        if (parseNumberText(v.asText())) raiseOverflow();
        raiseTypeMismatch();
    }
    default: {
        auto d = decimalFromDouble(toDouble(v));
        if (!d) raiseOverflow();
        return *d;
    }
    }
}

CurrencyValue toCurrency(const Value& v) {
    if (v.kind() == ValueKind::Currency) return v.asCurrency();
    DecimalValue d = toDecimal(v);
    // Brings the decimal to exactly four places; 1.234565 at scale 6 rounds to 12346, which is
    // 1.2346. Scales below 4 are multiplied up, and 2^96 times 10^4 still fits in a u128.
    u128 magnitude = d.scale > 4 ? rescaleDown(d.magnitude, d.scale, 4) : d.magnitude * pow10(4 - d.scale);
    // A negative value may reach 2^63, the magnitude of INT64_MIN, one more than the largest
    // positive value.
    if (magnitude > static_cast<u128>(std::numeric_limits<int64_t>::max()) + (d.negative ? 1 : 0)) raiseOverflow();
    // Negating in 128 bits lets a magnitude of 2^63 become INT64_MIN without overflow.
    auto scaled = d.negative ? static_cast<int64_t>(-static_cast<__int128>(magnitude)) : static_cast<int64_t>(magnitude);
    return CurrencyValue{scaled};
}

double toDateSerial(const Value& v) {
    double serial = 0;
    if (v.kind() == ValueKind::Text) {
        auto parsed = parseDateText(v.asText());
        if (!parsed) raiseTypeMismatch();
        serial = *parsed;
    } else {
        serial = toDouble(v);
    }
    if (!isValidSerial(serial)) raiseOverflow();
    return serial;
}

bool toBoolean(const Value& v) {
    if (v.kind() == ValueKind::Text) {
        std::string_view s = trimBlanks(v.asText());
        auto is = [&](std::string_view word) {
            if (s.size() != word.size()) return false;
            for (size_t i = 0; i < s.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) return false;
            return true;
        };
        if (is("true")) return true;
        if (is("false")) return false;
    }
    // Decimal and Currency are tested exactly, without going through a double.
    if (v.kind() == ValueKind::Decimal) return v.asDecimal().magnitude != 0;
    if (v.kind() == ValueKind::Currency) return v.asCurrency().scaled != 0;
    return toDouble(v) != 0;
}

Value convertTo(const Value& v, ValueKind target) {
    // Null is rejected before dispatch for every target.
    if (v.isNull()) raiseInvalidUseOfNull();
    switch (target) {
    case ValueKind::Boolean: return Value::boolean(toBoolean(v));
    case ValueKind::Byte: return Value::byte(toByte(v));
    case ValueKind::Integer: return Value::integer(toInteger(v));
    case ValueKind::Long: return Value::longInt(toLong(v));
    case ValueKind::Currency: return Value::currency(toCurrency(v).scaled);
    case ValueKind::Single: return Value::single(toSingle(v));
    case ValueKind::Double: return Value::dbl(toDouble(v));
    case ValueKind::DateTime: return Value::dateTime(toDateSerial(v));
    case ValueKind::Text: return Value::text(toText(v));
    case ValueKind::Decimal: return Value::decimal(toDecimal(v));
    default:
        // Kinds with no converter, such as Binary and Guid, succeed only when the value already
        // has that kind.
        if (v.kind() == target) return v;
        raiseTypeMismatch();
    }
}

}  // namespace jet::sql
