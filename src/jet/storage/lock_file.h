#pragma once
// Jet's lock file: Access keeps "<name>.ldb" (".laccdb" beside .accdb) next to a database it has
// open and holds byte-range locks on it. Over Samba or Wine those locks appear as POSIX record
// locks. We refuse to write while another process holds any lock on that file, and while we write
// we hold a write lock on it ourselves, so two of our own writers never overlap either.
//
// A lock file that exists but that no process locks is left over from a program that ended
// without tidying up; Access treats it as stale, and so do we.
//
// The lock is an open-file-description lock: it conflicts with Access's record locks as a
// classic POSIX lock would, but also with a second lock taken in this same process, and closing
// some other descriptor of the file does not drop it. Our writers hold it from before their
// journal exists until after it is gone, so a journal found while holding it is an orphan.
#include <memory>
#include <string>

#include "jet/common/error.h"

namespace jet {

class WriterLock {
public:
    static std::string pathFor(const std::string& databasePath);

    // Fails with a clear message when another program holds the lock file.
    static Result<std::unique_ptr<WriterLock>> acquire(const std::string& databasePath);
    // The same, but a lock held elsewhere gives a null pointer instead of an error.
    static Result<std::unique_ptr<WriterLock>> tryAcquire(const std::string& databasePath);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

private:
    WriterLock(std::string path, int fd, bool created) : path_(std::move(path)), fd_(fd), created_(created) {}

    std::string path_;
    int fd_;
    bool created_;  // we made the file, so we remove it again
};

}  // namespace jet
