#include "util/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "util/posix_io.h"

namespace fs = std::filesystem;

namespace qrnl {

namespace {

int overwriteInPlace(const fs::path& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = posix_io::writeAll(fd, bytes) ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

int replaceFile(const std::string& path, std::string_view bytes, mode_t newFileMode) {
    std::error_code ec;
    fs::path target = fs::path(path);
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::weakly_canonical(target, ec);
        if (ec) return ec.value() != 0 ? ec.value() : ENOENT;
    }

    struct stat info {};
    mode_t mode = newFileMode;
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists) {
        if (!S_ISREG(info.st_mode)) return EISDIR;
        if (posix_io::isReadOnly(info)) return EACCES;
        mode = info.st_mode & 07777;
    }
    std::string temp = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return exists ? overwriteInPlace(target, bytes) : errno;
    int error = 0;
    if (::fchmod(fd, mode) != 0 || !posix_io::writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temp.c_str());
    return error;
}

}  // namespace qrnl
