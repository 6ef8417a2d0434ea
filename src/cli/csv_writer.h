#pragma once
// Streams CSV records to a file descriptor through one reused buffer, so exporting a table costs
// the same memory whatever its size.
#include <string>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"

namespace jet::csv {

class CsvWriter {
public:
    static constexpr size_t kFlushThreshold = 1 << 20;

    explicit CsvWriter(int fd) : fd_(fd) { buffer_.reserve(kFlushThreshold + 64 * 1024); }
    ~CsvWriter() { (void)flush(); }

    void writeHeader(const std::vector<std::string>& names);
    void writeRecord(const std::vector<Value>& values);
    // Writes out what is buffered; the first failure is kept and reported again.
    Status flush();

private:
    void maybeFlush() {
        if (buffer_.size() >= kFlushThreshold) (void)flush();
    }

    int fd_;
    std::string buffer_;
    Status status_;
};

}  // namespace jet::csv
