#pragma once
// The two phases of an import. The first reads the whole file and checks that every data line has
// one field per column, before anything is written; the second reads it again and adds its lines
// as rows, many rows to one journaled transaction. A line that fails ends the import with the
// rows before it kept and none of its own.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/app_state.h"
#include "jet/common/error.h"
#include "jet/common/value.h"

namespace quarnel {

struct ImportSource {
    QString path;
    QChar separator = QLatin1Char(',');
    bool skipFirstLine = false;
};

struct ImportCheck {
    enum class End { Ready, Empty, NoDataLine, ReadFailed, WrongFieldCount, Stopped };
    End end = End::Ready;
    int lineNumber = 0;  // WrongFieldCount: the line's position in the file, from 1
    long dataLines = 0;
    QString readError;
};

struct ImportWrite {
    long saved = 0;
    bool stopped = false;
    long failedLine = 0;  // the 1-based data line that failed, 0 when none did
    std::optional<jet::Error> error;
};

// Called before every line; false stops.
using KeepGoing = std::function<bool()>;

ImportCheck F_CheckImportFile(const ImportSource& source, int columnCount, const KeepGoing& keepGoing);

// The rows go into `table` (quoted here) through a connection of its own.
ImportWrite S_ImportRows(const ImportSource& source, const QString& table, const std::vector<ColumnInfo>& columns,
                         const QString& connectString, const KeepGoing& keepGoing);

struct ImportField;

// The value a column receives from its field; nullopt leaves the column to its default.
std::optional<jet::Value> F_ImportValue(const ImportField& field, const ColumnInfo& column);

}  // namespace quarnel
