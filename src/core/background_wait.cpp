#include "core/background_wait.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

#include "core/stop_box.h"
#include "jet/ado/connection.h"

namespace quarnel {
namespace {

constexpr std::chrono::milliseconds kAtOnce(150);
constexpr int kPollMs = 20;

// Turns the event loop until `done()` is true.
template <typename Done>
void spinUntil(Done done) {
    if (done()) return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(kPollMs);
    loop.exec();
}

bool finished(const QueryRunner& runner) { return runner.waitFor(std::chrono::milliseconds(0)); }

}  // namespace

QString F_RunningLabel(const QString& label, uint64_t rowsReached) {
    if (rowsReached == 0) return label;
    return label + QStringLiteral("\n%L1 行を処理しました").arg(static_cast<qulonglong>(rowsReached));
}

void F_WaitKeepingEvents(QueryRunner& runner, const bool& stop) {
    bool cancelled = false;
    spinUntil([&] {
        if (stop && !cancelled) {
            runner.abandon();
            cancelled = true;
        }
        return finished(runner);
    });
}

bool F_WaitWithStopBox(QueryRunner& runner, QWidget* parent, const QString& label) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool stopped = false;
    if (!runner.waitFor(kAtOnce)) {
        QProgressDialog box(label, QStringLiteral("中止"), 0, 0, parent);
        F_PrepareStopBox(box);
        spinUntil([&] {
            if (box.wasCanceled() && !stopped) {
                stopped = true;
                F_ShowStopping(box);
                runner.abandon();
            }
            if (!stopped) box.setLabelText(F_RunningLabel(label, runner.rowsReached()));
            return finished(runner);
        });
    }
    QApplication::restoreOverrideCursor();
    return stopped;
}

StatementOutcome F_RunStatement(const QString& sql, const QString& connectString, QWidget* parent) {
    auto affected = std::make_shared<int32_t>(0);
    QueryRunner runner(connectString.toStdString(),
                       [statement = sql.toStdString(), affected](jet::ado::Connection& connection,
                                                                  const std::atomic<bool>&) {
                           return connection.Execute(statement, affected.get());
                       });
    F_WaitWithStopBox(runner, parent, QStringLiteral("SQL文を実行しています…"));
    StatementOutcome out;
    out.status = runner.status();
    if (out.status.isOk()) out.recordsAffected = *affected;
    return out;
}

}  // namespace quarnel
