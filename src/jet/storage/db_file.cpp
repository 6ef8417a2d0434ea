#include "jet/storage/db_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "jet/storage/busy_wait.h"

namespace jet {

namespace {

Error ioError(const std::string& what, const std::string& path) {
    return Error(err::Io, what + " '" + path + "' (" + std::strerror(errno) + ")");
}

int flockOperation(FileLock kind) {
    switch (kind) {
        case FileLock::None: return LOCK_UN;
        case FileLock::Shared: return LOCK_SH;
        case FileLock::Exclusive: return LOCK_EX;
    }
    return LOCK_UN;
}

}  // namespace

int createBesideDatabase(const std::string& databasePath, const std::string& path, int flags) {
    // Created private first, then opened up to exactly the database's permission bits (execute
    // bits aside), so the file is never readable by more people than the database, not even
    // for a moment, whatever the umask.
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::stat(databasePath.c_str(), &st) == 0) (void)::fchmod(fd, st.st_mode & 0666);
    return fd;
}

Result<std::unique_ptr<DbFile>> DbFile::open(const std::string& path, OpenMode mode) {
    int fd = ::open(path.c_str(), (mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Error(err::Io, "ファイル '" + path + "' が見つかりません。");
        return ioError("ファイルを開けません:", path);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error(err::NotDatabase, "データベース形式 '" + path + "' を認識できません。");
    }
    return std::unique_ptr<DbFile>(new DbFile(path, fd, mode, static_cast<uint64_t>(st.st_size)));
}

DbFile::~DbFile() {
    if (fd_ >= 0) ::close(fd_);
}

Status DbFile::read(uint64_t offset, uint8_t* buffer, size_t length) const {
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd_, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ioError("読み取りに失敗しました:", path_);
        if (n == 0) return Error(err::Corrupt, "データベースが壊れています (ファイルの終わりを越えた読み取り)");
        done += static_cast<size_t>(n);
    }
    return Status::ok();
}

Status DbFile::write(uint64_t offset, const uint8_t* buffer, size_t length) {
    if (mode_ != OpenMode::ReadWrite)
        return Error(err::NotSupported, "データベースは読み取り専用で開かれています。");
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pwrite(fd_, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return ioError("書き込みに失敗しました:", path_);
        done += static_cast<size_t>(n);
    }
    if (offset + length > size_) size_ = offset + length;
    return Status::ok();
}

Status DbFile::refreshSize() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return ioError("ファイルの大きさを調べられません:", path_);
    size_ = static_cast<uint64_t>(st.st_size);
    return Status::ok();
}

DbFile::Stamp DbFile::stamp() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return {};
    return {int64_t(st.st_size), int64_t(st.st_ctim.tv_sec), int64_t(st.st_ctim.tv_nsec)};
}

bool DbFile::changedSinceLastHeld() const { return lastHeld_.size >= 0 && stamp() != lastHeld_; }

bool DbFile::tryLock(FileLock kind) {
    if (kind == lock_) return true;
    if (kind == FileLock::None) lastHeld_ = stamp();
    int rc;
    do {
        rc = ::flock(fd_, flockOperation(kind) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // A failed change of a held lock may have dropped it (flock converts by releasing first).
        if (lock_ != FileLock::None && ::flock(fd_, flockOperation(lock_) | LOCK_NB) != 0) lock_ = FileLock::None;
        return false;
    }
    lock_ = kind;
    return true;
}

Status DbFile::lock(FileLock kind) {
    if (kind == FileLock::None || kind == lock_) {
        tryLock(kind);
        return Status::ok();
    }
    bool reading = kind == FileLock::Shared;
    if (waitWhileBusy([&] { return tryLock(kind); },
                      reading ? "他のプログラムがデータベースに書き込み中です。終わるのを待っています…"
                              : "他のプログラムがデータベースを読み取り中です。終わるのを待っています…"))
        return Status::ok();
    if (reading) return Error(err::Generic, "データベース '" + path_ + "' は他のプログラムが書き込み中です。");
    return Error(err::Generic, "データベース '" + path_ + "' は他のプログラムが読み取り中のため、書き込めません。");
}

Status DbFile::sync() {
    if (::fsync(fd_) != 0) return ioError("ディスクへの書き出しに失敗しました:", path_);
    return Status::ok();
}

}  // namespace jet
