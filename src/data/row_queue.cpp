#include "data/row_queue.h"

#include <chrono>

#include "core/query_runner.h"

namespace quarnel {

bool RowQueue::waitUntilOpen(QueryRunner& runner, const std::function<bool()>& keepWaiting) {
    while (!runner.waitFor(std::chrono::milliseconds(5))) {
        {
            std::lock_guard lock(mutex_);
            if (open_) return true;
        }
        if (keepWaiting && !keepWaiting()) {
            runner.abandon();
            abandon();
            runner.waitFor(std::chrono::hours(24));
            return false;
        }
    }
    std::lock_guard lock(mutex_);
    return open_;
}

bool RowQueue::takeAll(std::deque<QStringList>& out, std::chrono::milliseconds turn) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, turn, [this] { return !rows_.empty() || ended_; })) return true;
    if (rows_.empty()) return false;
    out.swap(rows_);
    changed_.notify_all();
    return true;
}

void RowQueue::abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
}

bool RowQueue::limited() const {
    std::lock_guard lock(mutex_);
    return limited_;
}

void RowQueue::markOpen() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
}

bool RowQueue::put(QStringList row, const std::atomic<bool>& abandoned) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return rows_.size() < kWaitingRows || abandoned_ || abandoned.load(); });
    if (abandoned_ || abandoned.load()) return false;
    rows_.push_back(std::move(row));
    changed_.notify_all();
    return true;
}

void RowQueue::end(bool limited) {
    std::lock_guard lock(mutex_);
    ended_ = true;
    limited_ = limited;
    changed_.notify_all();
}

}  // namespace quarnel
