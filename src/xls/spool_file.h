#pragma once
// A temporary file that holds what would otherwise fill memory: the row blocks of every sheet and
// the shared strings. It is unlinked as soon as it is made, so an abandoned or crashed writer
// leaves nothing behind.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "xls/result.h"

namespace xls {

class SpoolFile {
public:
    // In `directory`, or in the system's temporary folder when it is empty.
    static Result<SpoolFile> create(const std::string& directory);
    SpoolFile(SpoolFile&& other) noexcept;
    SpoolFile& operator=(SpoolFile&&) = delete;
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;
    ~SpoolFile();

    // Adds bytes at the end and gives their offset.
    Result<uint64_t> append(std::string_view bytes);
    Status overwrite(uint64_t offset, std::string_view bytes);
    Status read(uint64_t offset, std::size_t length, std::string& out);
    uint64_t size() const { return size_; }

private:
    explicit SpoolFile(int fd) : fd_(fd) {}
    Status flush();

    int fd_ = -1;
    // After a failed write the file's content is unknown, so every later use fails the same way
    // and a workbook built on it can never be saved.
    std::optional<Error> writeFailure_;
    uint64_t size_ = 0;    // including what still waits in the buffer
    std::string pending_;  // small appends are gathered before they go to the file
};

}  // namespace xls
