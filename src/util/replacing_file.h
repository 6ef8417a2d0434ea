#pragma once
// A file written under a temporary name beside its target and put under the target's name only
// once it is complete and flushed. A failure, or an object destroyed before commit(), removes the
// temporary file: the target is never left half written, and a file already there stays as it
// was until the new one replaces it whole. A replaced file keeps its permissions.
#include <string>
#include <string_view>

#include "util/result.h"

namespace qrnl {

class ReplacingFile {
public:
    // Refuses a folder and a read-only target (Error 75 "読取専用ファイルです。") before creating
    // anything; other failures carry the Basic run time's number and words (ioError).
    static Result<ReplacingFile> begin(const std::string& path);
    ReplacingFile(ReplacingFile&& other) noexcept;
    ReplacingFile& operator=(ReplacingFile&&) = delete;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // Bytes are gathered and written in large pieces.
    Status write(std::string_view bytes);
    // Flushes to disk and puts the file under the target's name.
    Status commit();

private:
    ReplacingFile(int fd, std::string tempPath, std::string targetPath)
        : fd_(fd), tempPath_(std::move(tempPath)), targetPath_(std::move(targetPath)) {}
    Status flush();

    int fd_ = -1;
    std::string tempPath_;
    std::string targetPath_;
    std::string pending_;
};

}  // namespace qrnl
