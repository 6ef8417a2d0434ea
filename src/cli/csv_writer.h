#pragma once
// Streams CSV records to a file descriptor (see fd_output.h), in the form of csv_format.h.
#include <string>
#include <vector>

#include "cli/fd_output.h"
#include "jet/common/value.h"

namespace jet::csv {

class CsvWriter {
public:
    explicit CsvWriter(int fd) : out_(fd) {}

    void writeHeader(const std::vector<std::string>& names);
    void writeRecord(const std::vector<Value>& values);
    Status flush() { return out_.flush(); }

private:
    FdOutput out_;
};

}  // namespace jet::csv
