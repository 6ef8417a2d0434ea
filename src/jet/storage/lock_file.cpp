#include "jet/storage/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "jet/storage/db_file.h"

namespace jet {

namespace {

constexpr int kAttempts = 3;

Error inUse(const std::string& databasePath) {
    return Error(err::Generic, "データベース '" + databasePath +
                                   "' は他のユーザーまたはプログラムが使用中のため、書き込めません。"
                                   "使用しているプログラム (Microsoft Access など) を閉じてから、もう一度実行してください。");
}

bool sameFile(int fd, const std::string& path) {
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

std::string WriterLock::pathFor(const std::string& databasePath) {
    size_t slash = databasePath.find_last_of('/');
    size_t dot = databasePath.find_last_of('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string stem = hasExtension ? databasePath.substr(0, dot) : databasePath;
    std::string extension = hasExtension ? databasePath.substr(dot) : "";
    bool accdb = extension.size() == 6 && ::strncasecmp(extension.c_str(), ".accdb", 6) == 0;
    return stem + (accdb ? ".laccdb" : ".ldb");
}

Result<std::unique_ptr<WriterLock>> WriterLock::acquire(const std::string& databasePath) {
    auto lock = tryAcquire(databasePath);
    if (lock.isOk() && !*lock) return inUse(databasePath);
    return lock;
}

Result<std::unique_ptr<WriterLock>> WriterLock::tryAcquire(const std::string& databasePath) {
    const std::string path = pathFor(databasePath);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool created = false;
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = createBesideDatabase(databasePath, path, O_RDWR | O_CREAT | O_EXCL);
            created = fd >= 0;
            if (fd < 0 && errno == EEXIST) continue;
        }
        if (fd < 0)
            return Error(err::Io, "ロック ファイル '" + path + "' を開けません: " + std::strerror(errno));
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 0;  // the whole file, and any range Access locks beyond its end
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            int e = errno;
            ::close(fd);
            if (e == EACCES || e == EAGAIN) return std::unique_ptr<WriterLock>();
            return Error(err::Io, "ロック ファイル '" + path + "' をロックできません: " + std::strerror(e));
        }
        // Another writer may have removed the file between our open and our lock; then the lock
        // guards nothing and we start over with the file now on disk.
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        return std::unique_ptr<WriterLock>(new WriterLock(path, fd, created));
    }
    return std::unique_ptr<WriterLock>();
}

WriterLock::~WriterLock() {
    // Removed while still locked, so no other writer can lock this file after we let go of it.
    if (created_) ::unlink(path_.c_str());
    ::close(fd_);
}

}  // namespace jet
