#include "util/cls_string.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "util/cp932.h"
#include "util/utf8.h"

namespace qrnl {

std::string trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string clsString::F_LeftByte(std::string_view strStr, int32_t lngLenByte) const {
    std::size_t width = 0;
    std::size_t pos = 0;
    while (pos < strStr.size()) {
        std::size_t next = pos;
        const int charWidth = cp932::byteWidth(utf8::next(strStr, next));
        if (static_cast<int64_t>(width + charWidth) > lngLenByte) break;
        width += charWidth;
        pos = next;
    }
    return std::string(strStr.substr(0, pos));
}

std::string clsString::F_AddSpace(std::string_view strStr, int16_t intLen, bool blnAddLeft) const {
    const auto width = static_cast<int64_t>(cp932::byteLength(strStr));
    if (width >= intLen) return std::string(strStr);
    const std::string blanks(static_cast<std::size_t>(intLen - width), ' ');
    return blnAddLeft ? blanks + std::string(strStr) : std::string(strStr) + blanks;
}

namespace {

// Val ignores these wherever they stand.
bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string withoutSkipped(std::string_view text) {
    std::string out;
    for (char c : text)
        if (!isSkipped(c)) out += c;
    return out;
}

bool isDigitOfBase(char c, int base) {
    if (base == 16) return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    if (base == 8) return c >= '0' && c <= '7';
    return c >= '0' && c <= '9';
}

// &H… and &O… prefixes: an integer in that base, read up to the first foreign character.
std::optional<double> readRadixInteger(std::string_view s) {
    if (s.size() < 2 || s[0] != '&') return std::nullopt;
    const char marker = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
    const int base = marker == 'H' ? 16 : marker == 'O' ? 8 : 0;
    if (base == 0) return std::nullopt;
    double value = 0;
    for (std::size_t i = 2; i < s.size() && isDigitOfBase(s[i], base); ++i) {
        const int digit = std::isdigit(static_cast<unsigned char>(s[i]))
                              ? s[i] - '0'
                              : std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 10;
        value = value * base + digit;
    }
    return value;
}

// The longest leading decimal number in the form sign, digits, period, digits, E/D exponent,
// rewritten for from_chars. Empty when it has no digit.
std::string leadingDecimal(std::string_view s) {
    std::string out;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') out += '-';
        ++i;
    }
    bool anyDigit = false;
    bool seenPoint = false;
    for (; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            anyDigit = true;
            out += s[i];
        } else if (s[i] == '.' && !seenPoint) {
            seenPoint = true;
            out += '.';
        } else {
            break;
        }
    }
    if (!anyDigit) return {};
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        const std::size_t digitsStart = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) exponent += s[j++];
        if (j > digitsStart) out += exponent;
    }
    return out;
}

}  // namespace

NumberOrText clsString::F_StrToNumber(std::string_view strStr) const {
    const std::string trimmed = trimBlanks(strStr);
    std::string plain;
    for (char c : trimmed)
        if (c != ',') plain += c;
    const std::string compact = withoutSkipped(plain);

    if (auto radix = readRadixInteger(compact)) {
        if (std::isinf(*radix)) return trimmed;
        return *radix;
    }
    const std::string number = leadingDecimal(compact);
    if (number.empty()) return 0.0;
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports both ends of the range; only a too large magnitude is a failure,
        // a too small one is simply zero.
        const std::string_view digits(number);
        const auto ePos = digits.find('e');
        const bool negativeExponent = ePos != std::string_view::npos && ePos + 1 < digits.size() &&
                                      digits[ePos + 1] == '-';
        if (negativeExponent) return 0.0;
        return trimmed;
    }
    if (ec != std::errc()) return 0.0;
    return value;
}

std::string clsString::F_GetSplitData(std::string_view strStr, std::string_view strSep, int16_t i) const {
    if (strStr.empty() || i < 0) return {};
    if (strSep.empty()) return i == 0 ? trimBlanks(strStr) : std::string();
    std::size_t start = 0;
    for (int index = 0;; ++index) {
        const auto found = strStr.find(strSep, start);
        if (index == i) {
            const auto end = found == std::string_view::npos ? strStr.size() : found;
            return trimBlanks(strStr.substr(start, end - start));
        }
        if (found == std::string_view::npos) return {};
        start = found + strSep.size();
    }
}

std::string clsString::F_GetLRData(std::string_view strStr, std::string_view strSep, int16_t intMode) const {
    const auto found = strStr.find(strSep);
    if (intMode == 0) return std::string(found == std::string_view::npos ? strStr : strStr.substr(0, found));
    if (found == std::string_view::npos) return {};
    return std::string(strStr.substr(found + strSep.size()));
}

std::string clsString::F_GetFileName(std::string_view strFilePath) const {
    const auto slash = strFilePath.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(strFilePath.substr(slash + 1));
}

std::string clsString::F_GetFolder(std::string_view strFilePath) const {
    if (strFilePath.find('.') == std::string_view::npos) return std::string(strFilePath);
    const auto slash = strFilePath.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(strFilePath.substr(0, slash));
}

}  // namespace qrnl
