#pragma once
// The column dictionary file (QRNL_A.dic): one column per line as six tab-separated fields in
// code page 932, lines ended by CR LF, empty lines meaning nothing. No header; a missing file is
// an empty dictionary. Its readers and its writers live here side by side.
#include <QString>
#include <QStringList>

#include <vector>

#include "designers/column_spec.h"

namespace quarnel {

struct DictionaryEntries {
    std::vector<ColumnSpec> entries;  // in file order
    QString error;                    // the reading error's description; empty when read in full
};

// The entries of the lists: lines with fewer than five tab-separated fields are skipped, fields
// are trimmed, the NULL and UNIQUE fields go through F_GetMark, a sixth field is optional and
// any further ones are ignored.
DictionaryEntries F_ReadDictionaryEntries(const QString& path);

// The names the duplicate checks compare with: each line's first field trimmed (the whole line
// without a tab); empty names are left out. A reading error ends the list quietly.
QStringList F_ReadDictionaryNames(const QString& path);

// True when `names` holds `name`, letter case ignored.
bool F_DictionaryHasName(const QStringList& names, const QString& name);

// One entry line: the six fields joined by tabs, then CR LF.
QString F_DictionaryLine(const ColumnSpec& entry);

// The whole file as the editor saves it: every entry line, then one empty line.
QString F_DictionaryText(const std::vector<ColumnSpec>& entries);

// Replaces the file with `entries` through a temporary file and a rename, so a failed save
// leaves the old dictionary whole. The error's description; empty on success.
QString F_SaveDictionary(const QString& path, const std::vector<ColumnSpec>& entries);

// Appends `text` as it is (the caller composes the lines), creating the file when missing. The
// error number, CR LF and its description; empty on success.
QString F_AppendToDictionary(const QString& path, const QString& text);

}  // namespace quarnel
