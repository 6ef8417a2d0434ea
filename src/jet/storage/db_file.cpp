#include "jet/storage/db_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace jet {

namespace {

Error ioError(const std::string& what, const std::string& path) {
    return Error(err::Io, what + " '" + path + "' (" + std::strerror(errno) + ")");
}

}  // namespace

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

Status DbFile::sync() {
    if (::fsync(fd_) != 0) return ioError("ディスクへの書き出しに失敗しました:", path_);
    return Status::ok();
}

}  // namespace jet
