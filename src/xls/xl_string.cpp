#include "xls/xl_string.h"

#include <cstdint>

#include "util/utf8.h"
#include "xls/le_bytes.h"

namespace xls {

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = qrnl::utf8::next(utf8, pos);
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
    return out;
}

bool fitsOneByte(std::u16string_view units) {
    for (char16_t u : units)
        if (u > 0xFF) return false;
    return true;
}

void appendCharacters(std::string& out, std::u16string_view units, bool oneByte) {
    for (char16_t u : units) {
        if (oneByte)
            le::putU8(out, static_cast<uint8_t>(u));
        else
            le::putU16(out, u);
    }
}

namespace {
void appendFlagsAndCharacters(std::string& out, std::u16string_view units) {
    const bool oneByte = fitsOneByte(units);
    le::putU8(out, oneByte ? 0x00 : 0x01);  // fHighByte
    appendCharacters(out, units, oneByte);
}
}  // namespace

void appendShortString(std::string& out, std::u16string_view units) {
    le::putU8(out, static_cast<uint8_t>(units.size()));
    appendFlagsAndCharacters(out, units);
}

void appendString(std::string& out, std::u16string_view units) {
    le::putU16(out, static_cast<uint16_t>(units.size()));
    appendFlagsAndCharacters(out, units);
}

}  // namespace xls
