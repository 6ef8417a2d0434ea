#include "cli/fd_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace jet::csv {

Status FdOutput::flush() {
    if (!status_) {
        buffer_.clear();
        return status_;
    }
    size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            status_ = Error(err::Io, std::string("書き込みに失敗しました (") + std::strerror(errno) + ")");
            break;
        }
        done += size_t(n);
    }
    buffer_.clear();
    return status_;
}

}  // namespace jet::csv
