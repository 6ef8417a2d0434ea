#pragma once
// The SQL trace log and the error log: one file per database and day, SQLA<yyyymmdd>.log in a
// folder named after the database under the trace folder (gPathC, else gAppPath). Written only
// when tracing is on; a failure to write is swallowed so it never disturbs the statement.
#include <QDateTime>
#include <QString>

namespace quarnel {

// Appends the statement with its time and place (the Japanese name of the calling screen).
void S_WriteTrace(const QString& sql, const QString& place);
void S_WriteTraceAt(const QString& sql, const QString& place, const QDateTime& when);

// Appends an error entry with its number and description.
void S_WriteErrorLog(const QString& number, const QString& description);
void S_WriteErrorLogAt(const QString& number, const QString& description, const QDateTime& when);

// The entries as they go into the file, before the separating empty line.
QString F_TraceEntry(const QString& sql, const QString& place, const QDateTime& when);
QString F_ErrorLogEntry(const QString& number, const QString& description, const QDateTime& when);

// The statement with the passwords of ALTER DATABASE PASSWORD replaced by asterisks: a log is no
// place for a database password.
QString F_MaskPasswords(const QString& sql);

// Every CRLF CRLF pair becomes one CRLF, left to right without overlap, `passes` times over.
QString F_CollapseLineBreaks(QString text, int passes);

}  // namespace quarnel
