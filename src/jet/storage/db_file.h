#pragma once
// The database file itself: positioned reads and writes through POSIX calls, nothing cached here.
#include <cstdint>
#include <memory>
#include <string>

#include "jet/common/error.h"

namespace jet {

enum class OpenMode : uint8_t { ReadOnly, ReadWrite };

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

private:
    DbFile(std::string path, int fd, OpenMode mode, uint64_t size)
        : path_(std::move(path)), fd_(fd), mode_(mode), size_(size) {}

    std::string path_;
    int fd_ = -1;
    OpenMode mode_;
    uint64_t size_ = 0;
};

}  // namespace jet
