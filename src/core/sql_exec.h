#pragma once
// Statements that change the database run through here, on the database of the open connection
// gConn but on a worker thread: the window keeps painting, and a statement that takes more than
// a moment shows a box with a stop button. A failure is shown (unless the caller shows it itself)
// and written to the error log; a statement stopped by the user is reported as such, not logged.
#include <QString>
#include <cstdint>

namespace quarnel {

// Runs `sql`. True when it ran (`recordsAffected` then holds the rows it changed and `errorText`
// is left alone). On failure `errorText` becomes number CRLF description; unless `quiet`, a
// warning shows that text, an empty line and the statement; the error log gets the entry.
bool F_ExecSQL(const QString& sql, QString& errorText, bool quiet, int32_t& recordsAffected);

// Whether the engine reads `sql` as a statement that returns rows (to be shown as a result)
// rather than one to execute.
bool F_ReturnsRows(const QString& sql);

// DROP INDEX index ON table. 0 on success, -1 on failure (shown and logged).
int F_DropIndex(const QString& indexName, const QString& tableName);

// ALTER TABLE table DROP CONSTRAINT name. 0 on success, -1 on failure (shown and logged).
int F_DropConstraint(const QString& constraintName, const QString& tableName);

}  // namespace quarnel
