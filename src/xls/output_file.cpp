/*
 * Wraps a replacing file and counts every byte passed to write. position() is therefore the offset
 * of the next byte in the output.
 */
#include "xls/output_file.h"

#include <algorithm>

#include "xls/spool_file.h"

namespace xls {

namespace {
constexpr std::size_t kCopyBytes = 1024 * 1024;
}  // namespace

Result<OutputFile> OutputFile::begin(const std::string& path) {
    auto file = qrnl::ReplacingFile::begin(path);
    if (!file.isOk()) return file.error();
    return OutputFile(std::move(file.value()));
}

Status OutputFile::write(std::string_view bytes) {
    position_ += bytes.size();
    return file_.write(bytes);
}

Status OutputFile::copyFrom(SpoolFile& spool, uint64_t offset, uint64_t length) {
    std::string chunk;
    while (length > 0) {
        // Copies in chunks of at most 1 MiB, reusing one buffer, so a large spool range is never
        // held in memory whole.
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(length, kCopyBytes));
        if (Status s = spool.read(offset, n, chunk); !s) return s;
        if (Status s = write(chunk); !s) return s;
        offset += n;
        length -= n;
    }
    return Status::ok();
}

}  // namespace xls
