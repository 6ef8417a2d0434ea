#pragma once
// Walking UTF-8 text one code point at a time, without a copy.
#include <string>
#include <string_view>

namespace qrnl::utf8 {

// Reads the code point at `pos` and moves `pos` past it. A malformed sequence yields U+FFFD and
// consumes one byte, so a walk always ends.
char32_t next(std::string_view text, std::size_t& pos);

void append(std::string& out, char32_t codePoint);

// The number of UTF-16 code units of the text (the program's "length in characters").
std::size_t utf16Length(std::string_view text);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValid(std::string_view bytes);

}  // namespace qrnl::utf8
