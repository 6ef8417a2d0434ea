#pragma once
// Replaces a whole file so that a reader (or a crash) sees either the old content or the new one,
// never a half-written file: the bytes go to a temporary file in the same folder, are flushed,
// and the temporary file is renamed over the target.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace qrnl {

// 0 on success, else the errno of the step that failed (EACCES for a read-only target, EISDIR
// when the path names something other than a regular file). A missing file is created with
// `newFileMode`; an existing one keeps its permission bits. Through a symbolic link the file it
// names is replaced, not the link. When the folder refuses a temporary file, an existing
// writable file is overwritten in place, since a non-atomic update beats none.
int replaceFile(const std::string& path, std::string_view bytes, mode_t newFileMode);

}  // namespace qrnl
