/*
 * Reads a file in chunks of 1 MiB into one byte buffer, with start_ marking the first byte not yet
 * handed out. next cuts lines at CRLF from there and calls fill for more bytes whenever no CRLF is
 * left. open must succeed before next yields anything, and it fixes the encoding of every later
 * line. A read failure is kept in readError_ and ends the lines from then on.
 */
#include "output/import_lines.h"

#include <cerrno>
#include <sys/stat.h>

#include "util/cp932.h"
#include "util/io_error.h"

namespace quarnel {

namespace {
constexpr size_t kReadBytes = 1 << 20;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
}  // namespace

QString ImportLineReader::open(const QString& path) {
    const std::string p = path.toStdString();
    struct stat info {};
    if (p.empty() || ::stat(p.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return path + QStringLiteral("が見つかりません");
    file_.reset(std::fopen(p.c_str(), "rb"));
    if (!file_) return QString::fromStdString(qrnl::ioErrorText(errno));
    if (!fill()) return readError_;
    empty_ = buffer_.empty();
    // A file holding only the mark, once read to its end, counts as empty. Otherwise the mark is
    // skipped by starting after its three bytes.
    if (buffer_.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) {
        utf8_ = true;
        start_ = kUtf8Bom.size();
        empty_ = buffer_.size() == kUtf8Bom.size() && eof_;
    }
    return {};
}

bool ImportLineReader::fill() {
    if (eof_) return true;
    // Dropping the bytes already handed out keeps only the unfinished line, so the buffer holds at
    // most one partial line plus one read.
    buffer_.erase(0, start_);
    start_ = 0;
    const size_t had = buffer_.size();
    buffer_.resize(had + kReadBytes);
    const size_t got = std::fread(buffer_.data() + had, 1, kReadBytes, file_.get());
    buffer_.resize(had + got);
    if (got < kReadBytes) {
        if (std::ferror(file_.get())) {
            // ferror can leave errno at 0; EIO then still gives the message a cause.
            readError_ = QString::fromStdString(qrnl::ioErrorText(errno ? errno : EIO));
            return false;
        }
        eof_ = true;
    }
    return true;
}

bool ImportLineReader::next(QString& line) {
    if (!file_ || !readError_.isEmpty()) return false;
    for (;;) {
        // Searching again from start_ after a fill also finds a CRLF whose CR was the last byte of
        // the previous read.
        const size_t end = buffer_.find("\r\n", start_);
        if (end != std::string::npos) {
            const std::string_view bytes(buffer_.data() + start_, end - start_);
            line = QString::fromStdString(utf8_ ? std::string(bytes) : qrnl::cp932::decode(bytes));
            start_ = end + 2;
            ++lineNumber_;
            return true;
        }
        if (eof_) {
            // The last line needs no CRLF, and a file that ends in CRLF yields no extra empty
            // line.
            if (start_ >= buffer_.size()) return false;
            const std::string_view bytes(buffer_.data() + start_, buffer_.size() - start_);
            line = QString::fromStdString(utf8_ ? std::string(bytes) : qrnl::cp932::decode(bytes));
            start_ = buffer_.size();
            ++lineNumber_;
            return true;
        }
        if (!fill()) return false;
    }
}

std::vector<ImportField> F_SplitImportLine(const QString& line, QChar separator) {
    std::vector<ImportField> fields;
    for (const QString& part : line.split(separator)) {
        if (part.size() >= 2 && part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"')))
            fields.push_back({part.mid(1, part.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")), true});
        else
            fields.push_back({part, false});
    }
    return fields;
}

}  // namespace quarnel
