/*
 * Provides an anonymous temporary file with buffered appends. create makes the file with mkstemp
 * and unlinks its name at once. append gathers bytes in memory and writes them out once 64 KiB
 * have built up. overwrite and read flush first, so positional access sees every appended byte. A
 * write error is kept and returned again by every later append, overwrite and read.
 */
#include "xls/spool_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "util/posix_io.h"
#include "xls/errors.h"

namespace xls {

namespace {
constexpr std::size_t kGatherBytes = 64 * 1024;
}

Result<SpoolFile> SpoolFile::create(const std::string& directory) {
    std::error_code ec;
    std::filesystem::path folder = directory;
    // An empty directory falls back to the system temporary path, and to /tmp if that lookup
    // fails.
    if (folder.empty()) folder = std::filesystem::temp_directory_path(ec);
    if (ec) folder = "/tmp";
    std::string pattern = (folder / "qrnl-xls-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return errors::io(errno);
    ::unlink(pattern.c_str());
    return SpoolFile(fd);
}

SpoolFile::SpoolFile(SpoolFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), writeFailure_(std::move(other.writeFailure_)), size_(other.size_),
      pending_(std::move(other.pending_)) {}

SpoolFile::~SpoolFile() {
    if (fd_ >= 0) ::close(fd_);
}

Status SpoolFile::flush() {
    if (writeFailure_) return *writeFailure_;
    if (pending_.empty()) return Status::ok();
    if (!qrnl::posix_io::writeAll(fd_, pending_)) {
        writeFailure_ = errors::io(errno);
        return *writeFailure_;
    }
    pending_.clear();
    return Status::ok();
}

Result<uint64_t> SpoolFile::append(std::string_view bytes) {
    if (writeFailure_) return *writeFailure_;
    // size_ already counts buffered bytes, so the returned offset is correct before the bytes
    // reach the file.
    const uint64_t offset = size_;
    pending_.append(bytes);
    size_ += bytes.size();
    if (pending_.size() >= kGatherBytes) {
        if (Status s = flush(); !s) return s.error();
    }
    return offset;
}

Status SpoolFile::overwrite(uint64_t offset, std::string_view bytes) {
    if (Status s = flush(); !s) return s;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        // Interrupted calls are retried. A write of zero bytes counts as an I/O error, so the loop
        // cannot spin without progress.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            writeFailure_ = errors::io(n < 0 ? errno : EIO);
            return *writeFailure_;
        }
        done += static_cast<std::size_t>(n);
    }
    return Status::ok();
}

Status SpoolFile::read(uint64_t offset, std::size_t length, std::string& out) {
    if (Status s = flush(); !s) return s;
    out.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_, out.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return errors::io(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    return Status::ok();
}

}  // namespace xls
