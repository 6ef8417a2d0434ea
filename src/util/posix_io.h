#pragma once
// Small POSIX file helpers shared by the text and settings file writers.
#include <sys/stat.h>

#include <string_view>

namespace qrnl::posix_io {

// A file nobody may write to is what the Windows read-only attribute means here. The permission
// bits are asked rather than access(), which says yes to the superuser for every file.
bool isReadOnly(const struct stat& info);

// Writes every byte, retrying after interruptions; false with errno set on failure.
bool writeAll(int fd, std::string_view bytes);

}  // namespace qrnl::posix_io
