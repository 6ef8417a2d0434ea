#pragma once
// The settings file routines, with the semantics of the Windows private-profile functions: a file
// of [section] lines and key=value lines in code page 932 with CRLF line ends.
//
// Reading: section and key names match without regard to case, blanks and tabs around names and
// values are dropped, a value in matching quotes loses them, a value is at most 511 bytes (cut
// before a double-byte character that would not fit), and a missing file, section or key gives
// the default. Writing: replaces the key's value, adds the key at the end of its section or the
// section at the end of the file, creating the file; every other byte of the file stays as it was.
#include <string>
#include <string_view>

namespace qrnl {

inline constexpr std::size_t kIniValueMaxBytes = 511;

std::string F_IniGet(std::string_view section, std::string_view key, std::string_view defaultValue,
                     std::string_view file);

// True when the file was written. The file is replaced whole through a temporary beside it, so a
// failed write never leaves half a settings file.
bool F_IniPut(std::string_view section, std::string_view key, std::string_view value, std::string_view file);

}  // namespace qrnl
