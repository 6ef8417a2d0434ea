#pragma once
// Reading an import file: its lines one at a time (a line ends at CRLF; a lone LF or CR is part
// of the line), decoded from code page 932, or from UTF-8 when the file starts with its byte-order
// mark; and the fields of one line.
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quarnel {

class ImportLineReader {
public:
    // The text of the failure to open, as the text file reader words it; empty when open.
    QString open(const QString& path);
    // The next line; false at the end. `lineNumber` is then its 1-based position in the file.
    bool next(QString& line);
    int lineNumber() const { return lineNumber_; }
    // A failure while reading ends the lines like the end does; its text is kept here.
    const QString& readError() const { return readError_; }
    bool isEmptyFile() const { return empty_; }

private:
    bool fill();
    std::unique_ptr<FILE, int (*)(FILE*)> file_{nullptr, &fclose};
    std::string buffer_;
    size_t start_ = 0;
    bool eof_ = false;
    bool utf8_ = false;
    bool empty_ = false;
    int lineNumber_ = 0;
    QString readError_;
};

struct ImportField {
    QString text;
    bool quoted = false;  // it stood in double quotes: "" is an empty text, not a missing value
};

// The fields of a line split at every separator. A field enclosed in double quotes loses them,
// and the doubled double quotes inside it become single ones, so a text the export wrote comes
// back as it was. A separator inside quotes still splits the line.
std::vector<ImportField> F_SplitImportLine(const QString& line, QChar separator);

}  // namespace quarnel
