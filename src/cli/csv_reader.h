#pragma once
// Reading delimited text back, the other half of record_format.h: records of fields from a file
// descriptor, RFC 4180 style. A field in double quotes may hold the delimiter, line breaks and
// doubled quotes; a record ends at CRLF, LF or a lone CR outside quotes. The text is UTF-8 (a
// byte-order mark is skipped) or code page 932, decoded here, so that a delimiter byte that is
// also the second byte of a Shift-JIS character never splits a field.
#include <memory>
#include <string>
#include <vector>

#include "jet/common/error.h"

namespace jet::csv {

enum class TextEncoding { Utf8, Cp932 };

struct CsvField {
    std::string text;     // UTF-8, quotes taken off and doubled quotes made single
    bool quoted = false;  // it stood in quotes: "" is an empty text, never the NULL text
};

struct CsvReaderOptions {
    char delimiter = ',';
    bool quotes = true;  // false: a double quote is an ordinary character (written with --quote none)
    TextEncoding encoding = TextEncoding::Utf8;
};

// A failure to read the input, or input that is not what it claims to be. `line` is where the
// record that could not be read starts.
struct CsvReadError {
    long line = 0;
    enum class Kind { Io, BadText, UnclosedQuote, TextAfterQuote } kind = Kind::Io;
    std::string detail;  // Io: the system's words
};

class CsvReader {
public:
    // Reads from `fd`, which stays open and the caller's.
    CsvReader(int fd, CsvReaderOptions options);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // The next record; false at the end and on a failure (then error() tells which).
    bool next(std::vector<CsvField>& fields);
    // The line of the input the last record started on, from 1.
    long line() const { return recordLine_; }
    const CsvReadError* error() const { return error_.get(); }

private:
    bool fill();  // more decoded text into text_; false at the end or on a failure
    void fail(CsvReadError::Kind kind, std::string detail = {});

    int fd_;
    CsvReaderOptions options_;
    std::string raw_;       // bytes read but not yet decoded (half a character)
    std::string text_;      // decoded text not yet parsed, from pos_
    size_t pos_ = 0;
    bool atEnd_ = false;
    bool started_ = false;  // the byte-order mark has been looked for
    long line_ = 1;         // the line pos_ stands on
    long recordLine_ = 0;
    std::unique_ptr<CsvReadError> error_;
};

}  // namespace jet::csv
