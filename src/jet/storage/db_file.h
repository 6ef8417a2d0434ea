#pragma once
// The database file itself: positioned reads and writes through POSIX calls, nothing cached here.
#include <cstdint>
#include <memory>
#include <string>

#include "jet/common/error.h"

namespace jet {

enum class OpenMode : uint8_t { ReadOnly, ReadWrite };

// Readers hold the database file shared while they read it; a writer holds it exclusively only
// while it writes the file, so no reader ever sees a half-written state.
enum class FileLock : uint8_t { None, Shared, Exclusive };

// Creates a file that belongs with the database (its journal, its lock file) by open(path, flags),
// with the database file's permissions and never wider: the journal holds the database's rows.
// Returns the descriptor, or -1 with errno set.
int createBesideDatabase(const std::string& databasePath, const std::string& path, int flags);

class DbFile {
public:
    static Result<std::unique_ptr<DbFile>> open(const std::string& path, OpenMode mode);
    ~DbFile();
    DbFile(const DbFile&) = delete;
    DbFile& operator=(const DbFile&) = delete;

    const std::string& path() const { return path_; }
    OpenMode mode() const { return mode_; }
    uint64_t size() const { return size_; }

    // Reads exactly `length` bytes at `offset`; a short read is an error.
    Status read(uint64_t offset, uint8_t* buffer, size_t length) const;
    Status write(uint64_t offset, const uint8_t* buffer, size_t length);
    Status sync();
    // Measures the file again (after a rollback changed its length underneath).
    Status refreshSize();

    // Takes, changes or (with None) gives up the file lock, waiting as long as the busy policy
    // allows, and fails with a clear message when the other program does not finish in time.
    Status lock(FileLock kind);
    // Without waiting; false when another program holds a conflicting lock.
    bool tryLock(FileLock kind);
    FileLock lockHeld() const { return lock_; }
    // Whether another process may have changed the file since this one last let go of its lock
    // (its length or change time differ), so that pages read before are stale.
    bool changedSinceLastHeld() const;
    // Takes the file as it is now as the state this process knows.
    void noteCurrentState() { lastHeld_ = stamp(); }

private:
    DbFile(std::string path, int fd, OpenMode mode, uint64_t size)
        : path_(std::move(path)), fd_(fd), mode_(mode), size_(size) {}

    std::string path_;
    int fd_ = -1;
    OpenMode mode_;
    uint64_t size_ = 0;
    FileLock lock_ = FileLock::None;
    struct Stamp {
        int64_t size = -1;
        int64_t changedSeconds = 0, changedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;
    Stamp lastHeld_;
};

}  // namespace jet
