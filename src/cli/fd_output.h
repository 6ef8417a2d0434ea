#pragma once
// Text on its way to a file descriptor, gathered in one reused buffer and written out in large
// pieces, so that writing a table costs the same memory whatever its size.
#include <string>

#include "jet/common/error.h"

namespace jet::csv {

class FdOutput {
public:
    static constexpr size_t kFlushThreshold = 1 << 20;

    explicit FdOutput(int fd) : fd_(fd) { buffer_.reserve(kFlushThreshold + 64 * 1024); }
    ~FdOutput() { (void)flush(); }
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;

    // Append here, then call maybeFlush().
    std::string& buffer() { return buffer_; }
    void maybeFlush() {
        if (buffer_.size() >= kFlushThreshold) (void)flush();
    }
    // Writes out what is buffered; the first failure is kept and reported again.
    Status flush();

private:
    int fd_;
    std::string buffer_;
    Status status_;
};

}  // namespace jet::csv
