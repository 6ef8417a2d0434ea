#pragma once
// Rows read on a query's thread, waiting for the screen's thread to put them into its list. The
// reader waits while a good many are waiting already, so a slow list does not fill the memory.
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace quarnel {

class QueryRunner;

class RowQueue {
public:
    // The screen's side. True once the query is open; false when it ended without opening.
    // `keepWaiting` is asked every few moments (the screen lets its events through there); once
    // it says no, the runner is stopped and this gives false.
    bool waitUntilOpen(QueryRunner& runner, const std::function<bool()>& keepWaiting);
    // Waits for rows or the end, at most `turn`; false once the reader has ended and every row
    // was taken (true with no rows when the time ran out).
    bool takeAll(std::deque<QStringList>& out, std::chrono::milliseconds turn);
    // The screen wants no more rows.
    void abandon();
    // The reader stopped at the row limit with rows left.
    bool limited() const;

    // The reader's side.
    void markOpen();
    // False when the screen no longer wants rows.
    bool put(QStringList row, const std::atomic<bool>& abandoned);
    void end(bool limited);

private:
    static constexpr size_t kWaitingRows = 4096;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QStringList> rows_;
    bool open_ = false;
    bool ended_ = false;
    bool limited_ = false;
    bool abandoned_ = false;
};

}  // namespace quarnel
