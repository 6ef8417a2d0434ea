#include "core/background_task.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/stop_box.h"

namespace quarnel {

namespace {
constexpr int kPollMs = 50;
constexpr auto kAtOnce = std::chrono::milliseconds(150);
// The box counts in thousandths, whatever the number of rows.
constexpr int kScale = 1000;
}  // namespace

void TaskProgress::set(const QString& step, uint64_t done, uint64_t total) {
    std::lock_guard<std::mutex> lock(mutex_);
    step_ = step;
    done_ = done;
    total_ = total;
}

void TaskProgress::get(QString& step, uint64_t& done, uint64_t& total) const {
    std::lock_guard<std::mutex> lock(mutex_);
    step = step_;
    done = done_;
    total = total_;
}

jet::Status F_RunWithProgressBox(QWidget* parent, const QString& label, const BackgroundWork& work, bool* stopped) {
    jet::CancelFlag stop;
    TaskProgress progress;
    std::atomic<bool> finished{false};
    jet::Status result;
    std::thread worker([&] {
        result = work(stop, progress);
        finished.store(true);
    });

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto started = std::chrono::steady_clock::now();
    while (!finished.load() && std::chrono::steady_clock::now() - started < kAtOnce)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bool cancelled = false;
    if (!finished.load()) {
        QProgressDialog box(label, QStringLiteral("中止"), 0, kScale, parent);
        F_PrepareStopBox(box);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (box.wasCanceled() && !cancelled) {
                cancelled = true;
                stop.request();
                F_ShowStopping(box);
            }
            if (!cancelled) {
                QString step;
                uint64_t done = 0, total = 0;
                progress.get(step, done, total);
                box.setLabelText(step.isEmpty() ? label : label + QStringLiteral("\n") + step);
                box.setValue(total ? int(std::min<uint64_t>(done, total) * kScale / total) : 0);
            }
            if (finished.load()) loop.quit();
        });
        poll.start(kPollMs);
        loop.exec();
    }
    worker.join();
    QApplication::restoreOverrideCursor();
    if (stopped) *stopped = cancelled;
    return result;
}

}  // namespace quarnel
