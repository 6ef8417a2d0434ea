#include "util/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>

#include "util/io_error.h"
#include "util/posix_io.h"

namespace qrnl {

namespace {
constexpr std::size_t kGatherBytes = 1024 * 1024;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as any new file is
}  // namespace

Result<ReplacingFile> ReplacingFile::begin(const std::string& path) {
    struct stat info {};
    std::optional<mode_t> keptMode;
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return ioError(EISDIR);
        if (posix_io::isReadOnly(info)) return readOnlyFileError();
        keptMode = info.st_mode & 07777;
    }
    // open() rather than mkstemp(), so that a new file gets the permissions the umask gives.
    static std::atomic<unsigned> attempt{0};
    for (int tries = 0; tries < 100; ++tries) {
        std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return ioError(errno);
        if (keptMode && ::fchmod(fd, *keptMode) != 0) {
            const int e = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return ioError(e);
        }
        return ReplacingFile(fd, std::move(temp), path);
    }
    return ioError(EEXIST);
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : fd_(other.fd_),
      tempPath_(std::move(other.tempPath_)),
      targetPath_(std::move(other.targetPath_)),
      pending_(std::move(other.pending_)) {
    other.fd_ = -1;
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tempPath_.c_str());
    }
}

Status ReplacingFile::flush() {
    if (pending_.empty()) return Status::ok();
    if (!posix_io::writeAll(fd_, pending_)) return ioError(errno);
    pending_.clear();
    return Status::ok();
}

Status ReplacingFile::write(std::string_view bytes) {
    pending_.append(bytes);
    return pending_.size() >= kGatherBytes ? flush() : Status::ok();
}

Status ReplacingFile::commit() {
    if (Status s = flush(); !s) return s;
    if (::fsync(fd_) != 0) return ioError(errno);
    if (::close(fd_) != 0) {
        fd_ = -1;
        const int e = errno;
        ::unlink(tempPath_.c_str());
        return ioError(e);
    }
    fd_ = -1;
    if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
        const int e = errno;
        ::unlink(tempPath_.c_str());
        return ioError(e);
    }
    return Status::ok();
}

}  // namespace qrnl
