#pragma once
// The encoding of a password saved in the connection history: the code-page-932 code of every
// character as a decimal number (a double-byte code as a signed 16-bit number), joined by "/".
// It hides the text from a glance only; it is no protection.
#include <string>
#include <string_view>

namespace qrnl {

// "abc" -> "97/98/99"; empty in, empty out.
std::string F_PassToCodes(std::string_view text);

// The reverse; any piece that is not a code gives an empty text.
std::string F_CodesToPass(std::string_view codes);

}  // namespace qrnl
