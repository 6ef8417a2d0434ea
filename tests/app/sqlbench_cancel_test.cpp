// Stopping work on the database from the screens: the SQL screen's stop button and the stop box
// of statements run through F_ExecSQL end the statement in the engine within moments, leave the
// file as it was, and the window keeps painting and keeps typed keys out of the SQL text meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "core/query_runner.h"
#include "core/sql_exec.h"
#include "jet/support/oracles.h"
#include "main_fixture.h"
#include "sqlbench/frm_sql_exec.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;

namespace {

// A correctness bound on cancellation, generous for a loaded machine; uncancelled, these
// statements run for minutes.
constexpr qint64 kEndsWithinMs = 5000;
const QString kCrossJoinQuery = QStringLiteral("SELECT COUNT(*) FROM Orders a, Orders b, Orders c");
const QString kCrossJoinUpdate = QStringLiteral("UPDATE Orders a, Orders b, Orders c SET a.Freight = a.Freight + 1");

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

struct CancelFixture : ConnectedFixture {
    frmExeSQL screen;
    CancelFixture() { screen.S_Load(); }
    QPlainTextEdit* sqlBox() { return screen.findChild<QPlainTextEdit*>("txtSQL"); }
    QString resultBox() { return screen.findChild<QPlainTextEdit*>("txtResult")->toPlainText(); }
    QPushButton* runButton() { return screen.findChild<QPushButton*>("cmdExe_2"); }
    QPushButton* stopButton() { return screen.findChild<QPushButton*>("cmdStop"); }

    // Runs `sql` on the screen, presses stop after a moment and gives the milliseconds from the
    // press to the screen being free again. `whileRunning` looks at the screen before the press.
    qint64 runAndStop(const QString& sql, const std::function<void()>& whileRunning = {}) {
        QElapsedTimer sinceStop;
        QTimer::singleShot(400, [&] {
            if (whileRunning) whileRunning();
            sinceStop.start();
            stopButton()->click();
        });
        screen.S_SetSQLText(sql);
        runButton()->click();
        return sinceStop.isValid() ? sinceStop.elapsed() : -1;
    }
};

}  // namespace

TEST(StopOnTheSqlScreen, ACrossJoinQueryEndsAtOnceAndTheScreenIsFreeAgain) {
    CancelFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    const QByteArray before = bytesOf(f.mdbPath);
    bool running = false;
    const qint64 ms = f.runAndStop(kCrossJoinQuery, [&] { running = f.screen.isRunning() && !f.stopButton()->isHidden(); });
    EXPECT_TRUE(running);
    ASSERT_GE(ms, 0);
    EXPECT_LT(ms, kEndsWithinMs);
    EXPECT_EQ(f.resultBox(), "実行を中止しました。");
    // Nothing is left running in the background: the screen can run the next statement.
    EXPECT_FALSE(F_AbandonedQueriesRunning());
    EXPECT_TRUE(f.runButton()->isEnabled());
    f.screen.S_SetSQLText("SELECT COUNT(*) FROM Shippers");
    f.runButton()->click();
    EXPECT_TRUE(f.screen.lastResult().endsWith("\r\n3\r\r\n")) << f.screen.lastResult().toStdString();
    EXPECT_EQ(bytesOf(f.mdbPath), before);
}

TEST(StopOnTheSqlScreen, AnUpdateRunsOffTheWindowsThreadAndStopsWithTheFileUnchanged) {
    CancelFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    const QByteArray before = bytesOf(f.mdbPath);
    bool running = false;
    QString textWhileRunning;
    const qint64 ms = f.runAndStop(kCrossJoinUpdate, [&] {
        // The timer firing at all shows the window's events are handled while the UPDATE runs.
        running = f.screen.isRunning() && !f.stopButton()->isHidden() && !f.runButton()->isEnabled();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(f.sqlBox(), &press);
        textWhileRunning = f.screen.F_SQLText();
    });
    EXPECT_TRUE(running);
    EXPECT_EQ(textWhileRunning, kCrossJoinUpdate) << "a key pressed while running reached the SQL text";
    ASSERT_GE(ms, 0);
    EXPECT_LT(ms, kEndsWithinMs);
    EXPECT_EQ(f.resultBox(), "実行を中止しました。");
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    appState().gConn.reset();
    EXPECT_EQ(bytesOf(f.mdbPath), before);
    EXPECT_ORACLES_ACCEPT(f.mdbPath.toStdString());
}

TEST(StopBoxOfStatements, StoppingAStatementRunThroughExecSqlTellsSoAndChangesNothing) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    const QByteArray before = bytesOf(f.mdbPath);
    bool boxShown = false;
    QString labelWhileRunning;
    QElapsedTimer sinceStop;
    QTimer::singleShot(400, [&] {
        auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        boxShown = box && box->objectName() == "frmRunning" && box->isVisible();
        if (box) labelWhileRunning = box->labelText();
        sinceStop.start();
        if (box) box->cancel();
    });
    QString error;
    int32_t affected = -1;
    EXPECT_FALSE(F_ExecSQL(kCrossJoinUpdate, error, false, affected));
    EXPECT_TRUE(boxShown);
    // The rows reached so far, counted up while it runs.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^SQL文を実行しています…\n[0-9,]+ 行を処理しました$"))
                    .match(labelWhileRunning)
                    .hasMatch())
        << labelWhileRunning.toStdString();
    ASSERT_TRUE(sinceStop.isValid());
    EXPECT_LT(sinceStop.elapsed(), kEndsWithinMs);
    EXPECT_EQ(error, "実行を中止しました。");
    EXPECT_EQ(f.messages->lastText(), "実行を中止しました。");
    EXPECT_EQ(affected, -1);
    // A statement not stopped runs as before and is seen by the screen's own connection.
    ASSERT_TRUE(F_ExecSQL("UPDATE Shippers SET Phone = '1' WHERE ShipperID = 1", error, false, affected));
    EXPECT_EQ(affected, 1);
    appState().gConn.reset();
    EXPECT_NE(bytesOf(f.mdbPath), before);
    EXPECT_ORACLES_ACCEPT(f.mdbPath.toStdString());
}
