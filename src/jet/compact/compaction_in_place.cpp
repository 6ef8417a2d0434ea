#include "jet/compact/compaction_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "jet/storage/lock_file.h"

namespace jet {

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

Error fileError(const std::string& step, const std::string& path) {
    return Error(err::Io, step + ": '" + path + "': " + std::strerror(errno));
}

Status syncFolder(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fileError("フォルダーの書き出し", folderOf(path));
    int rc = ::fsync(fd);
    ::close(fd);
    return rc == 0 || errno == EINVAL ? Status::ok() : fileError("フォルダーの書き出し", folderOf(path));
}

// Where the file system refuses a second name for a file, the backup is a flushed copy.
Status copyToBackup(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fileError("元のファイルの保存", from);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return fileError("元のファイルの保存", to);
    }
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    for (ssize_t n; ok && (n = ::read(in, buffer.data(), buffer.size())) != 0;)
        ok = n > 0 && ::write(out, buffer.data(), size_t(n)) == n;
    ok = ok && ::fsync(out) == 0;
    Status result = ok ? Status::ok() : fileError("元のファイルの保存", to);
    ::close(in);
    ::close(out);
    if (!ok) ::unlink(to.c_str());
    return result;
}

Status keepBackup(const std::string& path, const std::string& backup) {
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) return fileError("古いバックアップの削除", backup);
    if (::link(path.c_str(), backup.c_str()) == 0) return Status::ok();
    return copyToBackup(path, backup);
}

}  // namespace

CompactionFiles compactionFilesFor(const std::string& path) {
    std::string stem = path.size() >= 3 ? path.substr(0, path.size() - 3) : std::string();
    return {stem + "BAK", stem + "TMP"};
}

Result<CompactionFigures> compactInPlace(const std::string& path, const CompactionOptions& options) {
    CompactionFiles files = compactionFilesFor(path);
    if (files.backup == path || files.temporary == path || files.backup.size() <= 3)
        return Error(err::Io, "ファイル名 '" + path + "' からバックアップの名前を作れません。");
    // A copy left by an interrupted compaction is no one's data.
    ::unlink((files.temporary + "-journal").c_str());
    if (::unlink(files.temporary.c_str()) != 0 && errno != ENOENT)
        return fileError("作業ファイルの削除", files.temporary);

    auto figures = compactDatabase(path, files.temporary, options, [&]() -> Status {
        // No writer of ours or Access's may be between its reading of the original and its commit.
        auto lock = WriterLock::acquire(path);
        if (!lock.isOk()) return lock.error();
        if (Status s = keepBackup(path, files.backup); !s) return s;
        // The compacted file is the same database: it keeps who may read and write it.
        struct stat original {};
        if (::stat(path.c_str(), &original) == 0) (void)::chmod(files.temporary.c_str(), original.st_mode & 07777);
        if (::rename(files.temporary.c_str(), path.c_str()) != 0)
            return fileError("最適化したファイルへの置き換え", path);
        // The names are in place; a folder that cannot be flushed does not undo that.
        (void)syncFolder(path);
        return Status::ok();
    });
    return figures;
}

}  // namespace jet
