#pragma once
// Code page 932 (Shift-JIS as Windows defines it) at the edges of the program: settings, text
// files, logs and every width counted in bytes. Inside, text is UTF-8.
//
// The mapping is Microsoft's cp932 table (ICU "windows-31j"): U+FF5E <-> 0x8160, U+2225 <-> 0x8161,
// U+FF0D <-> 0x817C, U+FFE0/FFE1/FFE2 <-> 0x8191/0x8192/0x81CA, NEC and IBM extensions included.
// A character without a mapping is written as the one byte '?', as Windows does.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qrnl::cp932 {

inline constexpr char kReplacement = '?';

// UTF-8 text to cp932 bytes; unmappable characters and broken UTF-8 sequences become '?'.
std::string encode(std::string_view utf8);

// cp932 bytes to UTF-8; a byte sequence that is not valid cp932 becomes U+FFFD.
std::string decode(std::string_view bytes);

// The number of bytes `utf8` takes once encoded.
std::size_t byteLength(std::string_view utf8);

// The number of bytes one code point takes once encoded: 1 or 2 (1 when unmappable).
int byteWidth(char32_t codePoint);

// The code of one character as the ANSI functions give it: 0..255 for a one-byte character, the
// two bytes read as a signed 16-bit number (negative) for a double-byte one, 63 ('?') when
// unmappable.
int charCode(char32_t codePoint);

// The character (UTF-8) for such a code: 0..255 as one byte, -32768..-1 as a double-byte code.
// nullopt for any other number.
std::optional<std::string> charFromCode(long code);

}  // namespace qrnl::cp932
