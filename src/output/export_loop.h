#pragma once
// The export loop every row export shares (CSV, TXT, INSERT statements): it reads the rows of the
// query once, forward only, on the query runner's thread, builds one line per row, and writes the
// lines in pieces of a little over 65,536 characters to a file under a temporary name that
// replaces the target only when the export ends. A failure leaves the target as it was; a stop
// keeps the complete lines before it. The screen's thread lets its events run meanwhile, moves
// the progress bar and reports the outcome.
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "jet/common/error.h"

class QWidget;

namespace jet::ado {
class Recordset;
}

namespace quarnel {

class clsPrgBar;

// One row's line with its CRLF (UTF-8); written to the file in code page 932.
using RowLine = std::function<jet::Result<std::string>(const jet::ado::Recordset& rs)>;

struct ExportJob {
    QString sql;
    QString countSql;  // counts the rows for the progress bar
    QString connectString;
    QString path;
    RowLine header;    // may be empty: no header line
    RowLine line;
};

// How the rows were written, as the reading thread leaves it.
struct ExportOutcome {
    // SheetFull: the rows reached the last row of a worksheet and the rest were left out.
    enum class End { Empty, Done, Stopped, SheetFull };
    End end = End::Done;
    long rows = 0;
    bool lastPieceEmpty = false;        // the last row filled a piece: nothing was left to write
    std::optional<jet::Error> writeError;  // the file could not be written
};

// The worker's part, without a screen: runs on the thread that reads `rs`. `stop` is looked at
// before every row; `rowsDone` counts the rows written.
jet::Result<ExportOutcome> F_WriteRows(jet::ado::Recordset& rs, const ExportJob& job, const std::atomic<bool>& stop,
                                       std::atomic<long>& rowsDone);

// Writes the rows of an open result somewhere, on the reading thread.
using RowsWriter = std::function<jet::Result<ExportOutcome>(jet::ado::Recordset& rs, const std::atomic<bool>& stop,
                                                            std::atomic<long>& rowsDone)>;

struct RowExport {
    QString sql;
    QString countSql;
    QString connectString;
    RowsWriter write;
};

// A row export as the file output screen runs it: gStopFlag is the keep-going flag, the progress
// bar (may be null) gets the percentage, and the outcome is shown in message boxes titled
// gAppTitle.
void S_RunRowExport(QWidget* parent, const RowExport& run, clsPrgBar* progress);

// The text export of `job` through S_RunRowExport.
void S_RunExport(QWidget* parent, const ExportJob& job, clsPrgBar* progress);

// What the user is told when a worksheet's last row was reached and the rest of the rows left out.
QString F_SheetFullText();

// The text of a failed write as the text file writer gives it: "読取専用ファイルです。" alone, else
// the number, CRLF and the description.
QString F_WriteErrorText(const jet::Error& error);

}  // namespace quarnel
