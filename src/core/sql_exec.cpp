#include "core/sql_exec.h"

#include <QApplication>

#include "core/background_wait.h"

#include "core/app_state.h"
#include "core/sql_log.h"
#include "core/statements.h"
#include "jet/ado/ado_errors.h"
#include "jet/ado/connection.h"
#include "jet/common/cancellation.h"
#include "ui/message_service.h"

namespace quarnel {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Runs the statement on the database of gConn, on a worker thread so the window keeps painting
// and the user can stop it; a missing or closed connection fails like any other statement.
jet::Status execute(const QString& sql, int32_t* recordsAffected) {
    auto& conn = appState().gConn;
    if (!conn || !conn->isOpen()) return jet::ado::connectionUnusable();
    StatementOutcome outcome =
        F_RunStatement(sql, QString::fromStdString(conn->connectionString()), QApplication::activeWindow());
    if (recordsAffected) *recordsAffected = outcome.recordsAffected;
    return outcome.status;
}

bool stoppedByUser(const jet::Error& e) { return jet::isCancelled(e); }

QString errorText(const jet::Error& e) {
    return QString::number(e.number) + kCrLf + QString::fromStdString(e.description);
}

void logError(const jet::Error& e) {
    S_WriteErrorLog(QString::number(e.number), QString::fromStdString(e.description));
}

int runDrop(const QString& sql) {
    jet::Status s = execute(sql, nullptr);
    if (s) return 0;
    if (stoppedByUser(s.error())) return -1;
    MessageService::instance().warning(nullptr, errorText(s.error()), appState().gAppTitle);
    logError(s.error());
    return -1;
}

}  // namespace

bool F_ReturnsRows(const QString& sql) { return jet::ado::Connection::ReturnsRows(sql.toStdString()); }

bool F_ExecSQL(const QString& sql, QString& errorTextOut, bool quiet, int32_t& recordsAffected) {
    int32_t affected = 0;
    jet::Status s = execute(sql, &affected);
    if (s) {
        recordsAffected = affected;
        return true;
    }
    if (stoppedByUser(s.error())) {
        // Nothing went wrong: the statement was stopped on request and left nothing behind.
        errorTextOut = QString::fromStdString(s.error().description);
        if (!quiet) MessageService::instance().information(nullptr, errorTextOut, appState().gAppTitle);
        return false;
    }
    errorTextOut = errorText(s.error());
    if (!quiet)
        MessageService::instance().warning(nullptr, errorTextOut + kCrLf + kCrLf + sql, appState().gAppTitle);
    logError(s.error());
    return false;
}

int F_DropIndex(const QString& indexName, const QString& tableName) {
    return runDrop(F_DropIndexSQL(indexName, tableName));
}

int F_DropConstraint(const QString& constraintName, const QString& tableName) {
    return runDrop(F_DropConstraintSQL(constraintName, tableName));
}

}  // namespace quarnel
