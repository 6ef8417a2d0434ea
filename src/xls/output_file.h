#pragma once
// The workbook file being written. Bytes go to a temporary file beside the target; only a
// complete, flushed file is renamed to the target's name, so a failure or an abandoned save never
// leaves a half-written workbook there and never harms a file already in its place.
#include <cstdint>
#include <string>
#include <string_view>

#include "xls/result.h"

namespace xls {

class SpoolFile;

class OutputFile {
public:
    static Result<OutputFile> begin(const std::string& path);
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    Status write(std::string_view bytes);
    Status copyFrom(SpoolFile& spool, uint64_t offset, uint64_t length);
    uint64_t position() const { return position_; }

    // Flushes to disk and puts the file under the target's name.
    Status commit();

private:
    OutputFile(int fd, std::string tempPath, std::string targetPath)
        : fd_(fd), tempPath_(std::move(tempPath)), targetPath_(std::move(targetPath)) {}
    Status flush();

    int fd_ = -1;
    std::string tempPath_;
    std::string targetPath_;
    std::string pending_;
    uint64_t position_ = 0;
};

}  // namespace xls
