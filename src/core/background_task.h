#pragma once
// Work that needs no connection (compacting a file) run on a worker thread while the UI thread
// keeps painting: a modal box shows how far it is and has a stop button, which asks the work to
// stop through its flag and waits the moment it takes to end.
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>

#include "jet/common/cancellation.h"
#include "jet/common/error.h"

class QWidget;

namespace quarnel {

// What the worker reports and the box shows; safe to set from the worker thread.
class TaskProgress {
public:
    void set(const QString& step, uint64_t done, uint64_t total);
    void get(QString& step, uint64_t& done, uint64_t& total) const;

private:
    mutable std::mutex mutex_;
    QString step_;
    uint64_t done_ = 0, total_ = 0;
};

using BackgroundWork = std::function<jet::Status(const jet::CancelFlag& stop, TaskProgress& progress)>;

// Runs `work` to its end and returns how it ended; `stopped` tells whether the user pressed stop.
jet::Status F_RunWithProgressBox(QWidget* parent, const QString& label, const BackgroundWork& work,
                                 bool* stopped = nullptr);

}  // namespace quarnel
