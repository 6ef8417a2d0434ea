#pragma once
// Text helpers shared by every screen: cutting and padding by code-page-932 byte width, splitting
// at a separator, reading edited text as a number, taking a path apart. Stateless.
//
// Texts are UTF-8. Byte widths are those of the text encoded in code page 932. Paths use '/' as
// their only separator; a backslash is an ordinary character.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace qrnl {

// A number read from edited text, or the trimmed text itself when it cannot be held as a double.
using NumberOrText = std::variant<double, std::string>;

class clsString {
public:
    // The longest leading part of `strStr` whose byte width is at most `lngLenByte`; a double-byte
    // character that would straddle the limit is left out, and nothing after it is taken.
    std::string F_LeftByte(std::string_view strStr, int32_t lngLenByte) const;

    // Pads with blanks to `intLen` bytes, in front when `blnAddLeft`; never cuts.
    std::string F_AddSpace(std::string_view strStr, int16_t intLen, bool blnAddLeft) const;

    // Trims, drops thousands separators and reads the leading number the way VBA's Val does.
    NumberOrText F_StrToNumber(std::string_view strStr) const;

    // Element `i` (zero-based) of the text split at every `strSep`, trimmed; empty when absent.
    std::string F_GetSplitData(std::string_view strStr, std::string_view strSep, int16_t i) const;

    // intMode 0: the text before the first `strSep` (all of it when absent);
    // otherwise the text after it (empty when absent).
    std::string F_GetLRData(std::string_view strStr, std::string_view strSep, int16_t intMode) const;

    // The text after the last '/'; empty when there is none.
    std::string F_GetFileName(std::string_view strFilePath) const;

    // With a period anywhere in the path: the text before the last '/' (empty when none).
    // Without one the path is taken to be a folder and comes back unchanged.
    std::string F_GetFolder(std::string_view strFilePath) const;
};

// Blanks (U+0020 only) removed at both ends, as VBA's Trim does.
std::string trimBlanks(std::string_view text);

}  // namespace qrnl
