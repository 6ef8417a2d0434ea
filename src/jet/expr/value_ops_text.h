#pragma once
// Text comparison as Jet's Japanese sort order does it: letter case, character width (full-width
// and half-width letters, digits and katakana) and hiragana against katakana are not told apart.
// "みかん", "ミカン" and "ﾐｶﾝ" are equal; "MIKAN" equals "ｍｉｋａｎ".
#include <string>
#include <string_view>

namespace jet::sql {

// The folded form that equal texts share (UTF-32 so callers can walk it by character).
std::u32string foldText(std::string_view utf8);
// The same into a buffer the caller keeps, so a loop over many texts does not allocate each time.
void foldTextInto(std::string_view utf8, std::u32string& out);
// One character folded (may become several, e.g. "ß" -> "ss").
std::u32string foldChar(char32_t c);

// <0, 0, >0 on the folded forms.
int compareTextFolded(std::string_view a, std::string_view b);

}  // namespace jet::sql
