/*
 * Imports a separated text file into a table in two passes over the same lines. A check pass
 * counts the data lines and stops at the first one with the wrong field count. A write pass turns
 * the fields into values and adds them as rows. Both passes walk the lines through
 * forEachDataLine, which skips the optional first line and the empty lines and asks keepGoing
 * before each line. The write pass gathers up to 1000 rows and hands them to writeBatch, which
 * keeps the rows before a failing one; the count of saved rows then names the data line that
 * failed.
 */
#include "output/import_rows.h"

#include <QStringList>

#include "catalog/table_def_types.h"
#include "core/identifiers.h"
#include "jet/ado/connection.h"
#include "jet/ado/recordset.h"
#include "output/import_lines.h"

namespace quarnel {

namespace {

// Rows per transaction: large enough that the flushes at commit cost little, small enough that
// a failing line is redone with few rows.
constexpr size_t kBatchRows = 1000;

using RowValues = std::vector<std::optional<jet::Value>>;

// Walks the data lines: every line but the empty ones and, when asked, the first.
template <typename Visit>
bool forEachDataLine(ImportLineReader& reader, const ImportSource& source, const KeepGoing& keepGoing, Visit visit) {
    QString line;
    while (reader.next(line)) {
        // lineNumber counts every line read, empty ones too, so 1 is always the file's first line.
        if (source.skipFirstLine && reader.lineNumber() == 1) continue;
        if (line.isEmpty()) continue;
        if (keepGoing && !keepGoing()) return false;
        // A visitor that declines ends the walk with true; only keepGoing makes the result false.
        // A read failure also ends the walk with true, so callers check readError themselves.
        if (!visit(line)) break;
    }
    return true;
}

// Adds the rows; the index of the row that failed, with its error.
struct BatchFailure {
    size_t index = 0;
    jet::Error error;
};

std::optional<BatchFailure> addRows(jet::ado::Recordset& rs, const std::vector<RowValues>& rows, size_t count) {
    for (size_t r = 0; r < count; ++r) {
        auto fail = [&](const jet::Error& e) { return BatchFailure{r, e}; };
        if (jet::Status s = rs.AddNew(); !s.isOk()) return fail(s.error());
        const RowValues& values = rows[r];
        for (size_t c = 0; c < values.size(); ++c) {
            // An absent value leaves the column unset, so the table's default applies.
            if (!values[c]) continue;
            // Value c goes to field c: the recordset comes from SELECT * on the table, and the
            // values are built in the order of `columns`.
            auto field = rs.Fields().Item(static_cast<int32_t>(c));
            if (!field.isOk()) return fail(field.error());
            if (jet::Status s = (*field)->setValue(*values[c]); !s.isOk()) return fail(s.error());
        }
        if (jet::Status s = rs.Update(); !s.isOk()) {
            rs.CancelUpdate();
            return fail(s.error());
        }
    }
    return std::nullopt;
}

// Writes the batch in one transaction. When a row fails, the transaction is undone and the rows
// before it are written again in a new one, so they stay and the failing row leaves no trace.
std::optional<BatchFailure> writeBatch(jet::ado::Connection& connection, jet::ado::Recordset& rs,
                                       const std::vector<RowValues>& rows) {
    std::optional<BatchFailure> failure;
    jet::Status s = connection.RunInTransaction([&]() -> jet::Status {
        failure = addRows(rs, rows, rows.size());
        return failure ? jet::Status(failure->error) : jet::Status::ok();
    });
    if (s.isOk()) return std::nullopt;
    if (!failure) return BatchFailure{0, s.error()};  // the commit itself failed: nothing of the batch stays
    if (failure->index > 0) {
        std::optional<BatchFailure> again;
        jet::Status kept = connection.RunInTransaction([&]() -> jet::Status {
            // E.g. row index 249 fails: rows 0..248 are added again and kept, and the failure
            // still names index 249.
            again = addRows(rs, rows, failure->index);
            return again ? jet::Status(again->error) : jet::Status::ok();
        });
        if (!kept.isOk()) return again ? again : BatchFailure{0, kept.error()};
    }
    return failure;
}

}  // namespace

std::optional<jet::Value> F_ImportValue(const ImportField& input, const ColumnInfo& column) {
    const QString& field = input.text;
    // Only an unquoted empty field in a nullable column becomes NULL; a quoted "" stays an empty
    // text.
    if (column.IsNullable && field.isEmpty() && !input.quoted) return jet::Value();
    switch (column.Kind) {
        case kKindText: {
            QString text = field;
            // A text that still starts and ends with a double quote loses that pair only when it
            // holds a CR or LF. One without a line break keeps its quotes.
            if ((text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) && text.size() >= 2 &&
                text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
                text = text.mid(1, text.size() - 2);
            return jet::Value::text(text.toStdString());
        }
        // The engine converts the text by the column's type and refuses what is not a date or a
        // number, rather than storing a guess.
        case kKindDateTime: return jet::Value::text(field.toStdString());
        // An empty field reaching here, in a column that is not nullable or from a quoted "", is
        // written as 0; other numbers are trimmed of blanks.
        case kKindNumber: return jet::Value::text(field.isEmpty() ? std::string("0") : field.trimmed().toStdString());
        case kKindYesNo:
            if (field.isEmpty()) return std::nullopt;
            return jet::Value::text(field.toStdString());
        default: return std::nullopt;
    }
}

ImportCheck F_CheckImportFile(const ImportSource& source, int columnCount, const KeepGoing& keepGoing) {
    ImportCheck check;
    ImportLineReader reader;
    if (QString failed = reader.open(source.path); !failed.isEmpty()) {
        check.end = ImportCheck::End::ReadFailed;
        check.readError = failed;
        return check;
    }
    if (reader.isEmptyFile()) {
        check.end = ImportCheck::End::Empty;
        return check;
    }
    const bool ran = forEachDataLine(reader, source, keepGoing, [&](const QString& line) {
        // Too few and too many fields both stop the check at that line.
        if (static_cast<int>(F_SplitImportLine(line, source.separator).size()) != columnCount) {
            check.end = ImportCheck::End::WrongFieldCount;
            check.lineNumber = reader.lineNumber();
            return false;
        }
        ++check.dataLines;
        return true;
    });
    // A read failure outranks a wrong field count, and both outrank a stop.
    if (!reader.readError().isEmpty()) {
        check.end = ImportCheck::End::ReadFailed;
        check.readError = reader.readError();
    } else if (!ran) {
        check.end = ImportCheck::End::Stopped;
    } else if (check.end == ImportCheck::End::Ready && check.dataLines == 0) {
        check.end = ImportCheck::End::NoDataLine;
    }
    return check;
}

ImportWrite S_ImportRows(const ImportSource& source, const QString& table, const std::vector<ColumnInfo>& columns,
                         const QString& connectString, const KeepGoing& keepGoing) {
    ImportWrite outcome;
    jet::ado::Connection connection;
    if (jet::Status s = connection.Open(connectString.toStdString()); !s.isOk()) {
        outcome.error = s.error();
        outcome.failedLine = 1;
        return outcome;
    }
    jet::ado::Recordset rs;
    // The always-false condition opens the table's columns without reading any row, ready for
    // AddNew.
    if (jet::Status s = rs.Open("SELECT * FROM " + F_QuoteName(table).toStdString() + " WHERE 1 = 0", connection,
                                jet::ado::CursorType::ForwardOnly, jet::ado::LockType::Optimistic);
        !s.isOk()) {
        outcome.error = s.error();
        outcome.failedLine = 1;
        return outcome;
    }
    ImportLineReader reader;
    if (QString failed = reader.open(source.path); !failed.isEmpty()) {
        outcome.error = jet::Error(0, failed.toStdString());
        outcome.failedLine = 1;
        return outcome;
    }
    std::vector<RowValues> batch;
    batch.reserve(kBatchRows);
    auto flush = [&]() -> bool {
        std::optional<BatchFailure> failed = writeBatch(connection, rs, batch);
        if (failed) {
            // E.g. with 1000 rows saved, index 249 of the next batch fails: saved becomes 1249 and
            // failedLine 1250, counting data lines only.
            outcome.saved += static_cast<long>(failed->index);
            outcome.failedLine = outcome.saved + 1;
            outcome.error = failed->error;
        } else {
            outcome.saved += static_cast<long>(batch.size());
        }
        batch.clear();
        return !failed;
    };
    const bool ran = forEachDataLine(reader, source, keepGoing, [&](const QString& line) {
        const std::vector<ImportField> fields = F_SplitImportLine(line, source.separator);
        RowValues values;
        for (size_t c = 0; c < columns.size(); ++c)
            values.push_back(F_ImportValue(c < fields.size() ? fields[c] : ImportField{}, columns[c]));
        batch.push_back(std::move(values));
        // The batch is written only when it reaches 1000 rows; a failed write returns false and
        // ends the walk.
        return batch.size() < kBatchRows || flush();
    });
    // Rows gathered before a stop are still written, so a stopped import keeps them.
    if (!outcome.error && !batch.empty()) flush();
    if (!outcome.error && !reader.readError().isEmpty()) {
        outcome.error = jet::Error(0, reader.readError().toStdString());
        outcome.failedLine = outcome.saved + 1;
    }
    // An error outranks a stop: an import that failed is never also marked stopped.
    outcome.stopped = !ran && !outcome.error;
    return outcome;
}

}  // namespace quarnel
