#include "util/cls_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "util/cp932.h"
#include "util/io_error.h"
#include "util/posix_io.h"
#include "util/utf8.h"

namespace fs = std::filesystem;

namespace qrnl {

namespace {

// Closes the descriptor on every path out of a routine.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // close() can report a failed delayed write; that must reach the caller.
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

bool isRegularFile(const std::string& path, struct stat& info) {
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// The file's bytes as they are; empty with the reason in `strErr` when it cannot be read.
std::string clsText::readBytes(std::string_view strTxtPath, bool blnOverOK, std::string& strErr) {
    strErr.clear();
    const std::string path(strTxtPath);
    struct stat info {};
    if (path.empty() || !isRegularFile(path, info)) {
        strErr = path + "が見つかりません";
        return {};
    }
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        strErr = ioErrorText(errno);
        return {};
    }
    // The size is taken from the open file, so a file replaced in between is read consistently.
    if (::fstat(file.get(), &info) != 0) {
        strErr = ioErrorText(errno);
        return {};
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (!blnOverOK && size > kSizeLimit) {
        strErr = "ファイルサイズが大きすぎます\r\n";
        return {};
    }
    std::string bytes;
    bytes.resize(size);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            strErr = ioErrorText(errno);
            return {};
        }
        if (n == 0) break;  // the file shrank meanwhile: keep what is there
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

std::string clsText::F_GetTextB(std::string_view strTxtPath, bool blnOverOK, std::string& strErr) const {
    return cp932::decode(readBytes(strTxtPath, blnOverOK, strErr));
}

std::string clsText::F_GetTextAnyEncoding(std::string_view strTxtPath, bool blnOverOK, std::string& strErr) const {
    std::string bytes = readBytes(strTxtPath, blnOverOK, strErr);
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (std::string_view(bytes).substr(0, kBom.size()) == kBom) return bytes.substr(kBom.size());
    if (utf8::isValid(bytes)) return bytes;
    return cp932::decode(bytes);
}

std::string clsText::F_WriteText(std::string_view strTxtPath, std::string_view strText, int16_t intMode,
                                 int16_t bCrLf) const {
    const std::string path(strTxtPath);
    struct stat info {};
    if (!path.empty() && isRegularFile(path, info) && posix_io::isReadOnly(info)) return "読取専用ファイルです。";

    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (intMode == 0 ? O_TRUNC : O_APPEND);
    FileDescriptor file(::open(path.c_str(), flags, 0666));
    if (file.get() < 0) return ioErrorText(errno);

    std::string bytes = cp932::encode(strText);
    if (bCrLf == -1) bytes += "\r\n";
    if (!posix_io::writeAll(file.get(), bytes)) return ioErrorText(errno);
    if (file.close() != 0) return ioErrorText(errno);
    return {};
}

}  // namespace qrnl
