#include "xls/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>

#include "util/posix_io.h"
#include "xls/errors.h"
#include "xls/spool_file.h"

namespace xls {

namespace {
constexpr std::size_t kGatherBytes = 1024 * 1024;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as any new file is
}  // namespace

Result<OutputFile> OutputFile::begin(const std::string& path) {
    struct stat info {};
    std::optional<mode_t> keptMode;
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return errors::io(EISDIR);
        if (qrnl::posix_io::isReadOnly(info)) return errors::readOnlyTarget();
        keptMode = info.st_mode & 07777;  // a replaced workbook keeps its permissions
    }
    // open() rather than mkstemp(), so that a new workbook gets the permissions the umask gives.
    static std::atomic<unsigned> attempt{0};
    for (int tries = 0; tries < 100; ++tries) {
        std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errors::io(errno);
        if (keptMode && ::fchmod(fd, *keptMode) != 0) {
            const int e = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return errors::io(e);
        }
        return OutputFile(fd, std::move(temp), path);
    }
    return errors::io(EEXIST);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(other.fd_),
      tempPath_(std::move(other.tempPath_)),
      targetPath_(std::move(other.targetPath_)),
      pending_(std::move(other.pending_)),
      position_(other.position_) {
    other.fd_ = -1;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tempPath_.c_str());
    }
}

Status OutputFile::flush() {
    if (pending_.empty()) return Status::ok();
    if (!qrnl::posix_io::writeAll(fd_, pending_)) return errors::io(errno);
    pending_.clear();
    return Status::ok();
}

Status OutputFile::write(std::string_view bytes) {
    pending_.append(bytes);
    position_ += bytes.size();
    return pending_.size() >= kGatherBytes ? flush() : Status::ok();
}

Status OutputFile::copyFrom(SpoolFile& spool, uint64_t offset, uint64_t length) {
    std::string chunk;
    while (length > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(length, kGatherBytes));
        if (Status s = spool.read(offset, n, chunk); !s) return s;
        if (Status s = write(chunk); !s) return s;
        offset += n;
        length -= n;
    }
    return Status::ok();
}

Status OutputFile::commit() {
    if (Status s = flush(); !s) return s;
    if (::fsync(fd_) != 0) return errors::io(errno);
    if (::close(fd_) != 0) {
        fd_ = -1;
        const int e = errno;
        ::unlink(tempPath_.c_str());
        return errors::io(e);
    }
    fd_ = -1;
    if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
        const int e = errno;
        ::unlink(tempPath_.c_str());
        return errors::io(e);
    }
    return Status::ok();
}

}  // namespace xls
