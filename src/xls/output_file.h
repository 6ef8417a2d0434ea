#pragma once
// The workbook file being written. Bytes go to a temporary file beside the target; only a
// complete, flushed file is renamed to the target's name, so a failure or an abandoned save never
// leaves a half-written workbook there and never harms a file already in its place.
#include <cstdint>
#include <string>
#include <string_view>

#include "util/replacing_file.h"
#include "xls/result.h"

namespace xls {

class SpoolFile;

class OutputFile {
public:
    static Result<OutputFile> begin(const std::string& path);

    Status write(std::string_view bytes);
    Status copyFrom(SpoolFile& spool, uint64_t offset, uint64_t length);
    uint64_t position() const { return position_; }

    // Flushes to disk and puts the file under the target's name.
    Status commit() { return file_.commit(); }

private:
    explicit OutputFile(qrnl::ReplacingFile file) : file_(std::move(file)) {}

    qrnl::ReplacingFile file_;
    uint64_t position_ = 0;
};

}  // namespace xls
