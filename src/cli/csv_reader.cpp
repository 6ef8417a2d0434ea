#include "cli/csv_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/cp932.h"
#include "util/utf8.h"

namespace jet::csv {

namespace {

constexpr size_t kReadBytes = 1 << 20;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // what cp932::decode makes of bad bytes

bool isCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// How many of the bytes end on a whole character, so the rest can wait for the next read.
size_t wholeCp932Characters(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) i += isCp932LeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    return i > bytes.size() ? bytes.size() - 1 : bytes.size();
}

}  // namespace

CsvReader::CsvReader(int fd, CsvReaderOptions options) : fd_(fd), options_(options) {}

CsvReader::~CsvReader() = default;

void CsvReader::fail(CsvReadError::Kind kind, std::string detail) {
    if (!error_) error_ = std::make_unique<CsvReadError>(CsvReadError{recordLine_, kind, std::move(detail)});
}

bool CsvReader::fill() {
    if (atEnd_ || error_) return false;
    text_.erase(0, pos_);
    pos_ = 0;
    const size_t had = text_.size();
    while (text_.size() == had && !atEnd_) {
        const size_t rawHad = raw_.size();
        raw_.resize(rawHad + kReadBytes);
        ssize_t got;
        do got = ::read(fd_, raw_.data() + rawHad, kReadBytes);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            raw_.resize(rawHad);
            fail(CsvReadError::Kind::Io, std::strerror(errno));
            return false;
        }
        raw_.resize(rawHad + size_t(got));
        atEnd_ = got == 0;
        size_t ready = raw_.size();
        if (options_.encoding == TextEncoding::Cp932) {
            if (!atEnd_) ready = wholeCp932Characters(raw_);
            text_ += qrnl::cp932::decode(std::string_view(raw_).substr(0, ready));
        } else {
            text_.append(raw_, 0, ready);
        }
        raw_.erase(0, ready);
        if (!started_ && (text_.size() >= kUtf8Bom.size() || atEnd_)) {
            started_ = true;
            if (options_.encoding == TextEncoding::Utf8 && text_.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0)
                text_.erase(0, kUtf8Bom.size());
        }
    }
    return text_.size() > had;
}

bool CsvReader::next(std::vector<CsvField>& fields) {
    fields.clear();
    if (error_) return false;
    if (pos_ >= text_.size() && !fill()) return false;
    recordLine_ = line_;
    auto more = [&] { return pos_ < text_.size() || fill(); };
    // A line break at pos_: consumed and counted; its text, empty when there is none.
    auto lineBreak = [&]() -> std::string_view {
        const char c = text_[pos_];
        if (c != '\r' && c != '\n') return {};
        ++pos_;
        ++line_;
        if (c == '\n') return "\n";
        if (more() && text_[pos_] == '\n') {
            ++pos_;
            return "\r\n";
        }
        return "\r";
    };
    for (;;) {
        CsvField field;
        if (options_.quotes && more() && text_[pos_] == '"') {
            field.quoted = true;
            ++pos_;
            for (;;) {
                if (!more()) {
                    fail(CsvReadError::Kind::UnclosedQuote);
                    return false;
                }
                const char c = text_[pos_];
                if (c == '"') {
                    ++pos_;
                    if (more() && text_[pos_] == '"') {
                        field.text.push_back('"');
                        ++pos_;
                        continue;
                    }
                    break;
                }
                if (std::string_view brk = lineBreak(); !brk.empty()) {
                    field.text.append(brk);
                    continue;
                }
                // Copy the run up to the next quote or line break in one go.
                size_t end = text_.find_first_of("\"\r\n", pos_);
                if (end == std::string::npos) end = text_.size();
                field.text.append(text_, pos_, end - pos_);
                pos_ = end;
            }
            if (error_) return false;
        } else {
            while (more()) {
                const char c = text_[pos_];
                if (c == options_.delimiter || c == '\r' || c == '\n') break;
                size_t end = pos_ + 1;
                while (end < text_.size() && text_[end] != options_.delimiter && text_[end] != '\r' && text_[end] != '\n')
                    ++end;
                field.text.append(text_, pos_, end - pos_);
                pos_ = end;
            }
            if (error_) return false;
        }
        const bool badText = options_.encoding == TextEncoding::Utf8
                                 ? !qrnl::utf8::isValid(field.text)
                                 : field.text.find(kReplacementCharacter) != std::string::npos;
        fields.push_back(std::move(field));
        if (badText) {
            fail(CsvReadError::Kind::BadText);
            return false;
        }
        if (!more()) return !error_;
        if (text_[pos_] == options_.delimiter) {
            ++pos_;
            // A delimiter at the very end still leaves an empty last field.
            if (!more()) {
                if (error_) return false;
                fields.push_back({});
                return true;
            }
            continue;
        }
        if (!lineBreak().empty()) return true;
        fail(CsvReadError::Kind::TextAfterQuote);
        return false;
    }
}

}  // namespace jet::csv
