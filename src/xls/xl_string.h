#pragma once
// Text as BIFF8 stores it: UTF-16 code units, written one byte per character ("compressed") when
// every unit is below U+0100 and two bytes per character otherwise.
#include <string>
#include <string_view>

namespace xls {

std::u16string toUtf16(std::string_view utf8);

// True when every unit fits in one byte, so the text may be stored compressed.
bool fitsOneByte(std::u16string_view units);

// Appends the characters alone in the chosen width.
void appendCharacters(std::string& out, std::u16string_view units, bool oneByte);

// A string with its length in one byte (ShortXLUnicodeString: sheet and font names).
void appendShortString(std::string& out, std::u16string_view units);

// A string with its length in two bytes (XLUnicodeString: number formats, the user name).
void appendString(std::string& out, std::u16string_view units);

inline bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }

}  // namespace xls
