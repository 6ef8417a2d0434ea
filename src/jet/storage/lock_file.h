#pragma once
// Jet's lock file: Access keeps "<name>.ldb" (".laccdb" beside .accdb) next to a database it has
// open and holds byte-range locks on it. Over Samba or Wine those locks appear as POSIX record
// locks. We refuse to write while another process holds any lock on that file, and while we write
// we hold a write lock on it ourselves, so two of our own writers never overlap either.
//
// A lock file that exists but that no process locks is left over from a program that ended
// without tidying up; Access treats it as stale, and so do we.
#include <memory>
#include <string>

#include "jet/common/error.h"

namespace jet {

class WriterLock {
public:
    static std::string pathFor(const std::string& databasePath);

    // Fails with a clear message when another program holds the lock file.
    static Result<std::unique_ptr<WriterLock>> acquire(const std::string& databasePath);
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
