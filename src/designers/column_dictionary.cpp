#include "designers/column_dictionary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>

#include <cerrno>

#include "util/cls_text.h"
#include "util/cp932.h"
#include "util/io_error.h"
#include "util/posix_io.h"
#include "util/replace_file.h"

namespace quarnel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kLeastFieldsPerEntry = 5;

struct FileLines {
    QStringList lines;
    QString error;
};

// The file's lines; a missing file has none. CR LF ends a line, and so do a lone CR or LF, so a
// file edited by hand on another system reads the same.
FileLines readLines(const QString& path) {
    FileLines read;
    if (!QFileInfo::exists(path)) return read;
    std::string error;
    const std::string text = qrnl::clsText().F_GetTextB(path.toStdString(), true, error);
    if (!error.empty()) {
        read.error = QString::fromStdString(error);
        return read;
    }
    QString all = QString::fromStdString(text);
    all.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    read.lines = all.split(QLatin1Char('\n'));
    if (!read.lines.isEmpty() && read.lines.back().isEmpty()) read.lines.removeLast();
    return read;
}

}  // namespace

DictionaryEntries F_ReadDictionaryEntries(const QString& path) {
    DictionaryEntries read;
    FileLines file = readLines(path);
    read.error = file.error;
    for (const QString& line : file.lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < kLeastFieldsPerEntry) continue;
        ColumnSpec entry = ColumnSpec::fromCells(fields.mid(0, kColumnSpecFields));
        entry.NotNullMark = F_GetMark(entry.NotNullMark, kNullMark);
        entry.UniqueMark = F_GetMark(entry.UniqueMark, kUniqueMark);
        read.entries.push_back(entry);
    }
    return read;
}

QStringList F_ReadDictionaryNames(const QString& path) {
    QStringList names;
    for (const QString& line : readLines(path).lines) {
        const QString name = F_TrimBlanks(line.section(QLatin1Char('\t'), 0, 0));
        if (!name.isEmpty()) names << name;
    }
    return names;
}

bool F_DictionaryHasName(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

QString F_DictionaryLine(const ColumnSpec& entry) { return entry.text() + kCrLf; }

QString F_DictionaryText(const std::vector<ColumnSpec>& entries) {
    QString text;
    for (const ColumnSpec& entry : entries) text += F_DictionaryLine(entry);
    return text + kCrLf;
}

QString F_SaveDictionary(const QString& path, const std::vector<ColumnSpec>& entries) {
    const std::string bytes = qrnl::cp932::encode(F_DictionaryText(entries).toStdString());
    const int error = qrnl::replaceFile(path.toStdString(), bytes, 0644);
    return error == 0 ? QString() : QString::fromStdString(qrnl::ioErrorDescription(error));
}

QString F_AppendToDictionary(const QString& path, const QString& text) {
    const std::string target = path.toStdString();
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) && qrnl::posix_io::isReadOnly(info))
        return QString::fromStdString(qrnl::ioErrorText(EACCES));
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return QString::fromStdString(qrnl::ioErrorText(errno));
    int error = qrnl::posix_io::writeAll(fd, qrnl::cp932::encode(text.toStdString())) ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? QString() : QString::fromStdString(qrnl::ioErrorText(error));
}

}  // namespace quarnel
