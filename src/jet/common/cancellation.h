#pragma once
// Stopping a statement from another thread. The connection owns a flag; while a call into the
// engine runs, a scope makes that flag the calling thread's current one, and every loop that can
// run long (scans, joins, sorts, spills, aggregation, row changes, index builds) asks
// checkCancelled() once per row. A raised cancellation leaves the statement like any other error,
// so a statement that was writing is rolled back by its transaction.
#include <atomic>
#include <cstdint>

#include "jet/common/error.h"

namespace jet {

namespace err {
constexpr int32_t Cancelled = static_cast<int32_t>(0x80040E4E);  // DB_E_CANCELED
}

// The provider's words for a statement stopped on request.
inline constexpr const char* kCancelledText = "実行を中止しました。";

// The flag also counts the rows the statement has reached, which is what a waiting user can be
// shown as progress when the total is not known beforehand.
class CancelFlag {
public:
    void request() { requested_.store(true, std::memory_order_relaxed); }
    void clear() { requested_.store(false, std::memory_order_relaxed); }
    bool requested() const { return requested_.load(std::memory_order_relaxed); }

    // Only the thread running the statement counts, so a plain load and store suffice.
    void countRow() const { rows_.store(rows_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    uint64_t rowsReached() const { return rows_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> requested_{false};
    mutable std::atomic<uint64_t> rows_{0};
};

namespace detail {
inline thread_local const CancelFlag* currentCancelFlag = nullptr;
}

// Makes `flag` the one checkCancelled() looks at on this thread while the scope lives.
class CancelScope {
public:
    explicit CancelScope(const CancelFlag& flag) : previous_(detail::currentCancelFlag) {
        detail::currentCancelFlag = &flag;
    }
    ~CancelScope() { detail::currentCancelFlag = previous_; }
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    const CancelFlag* previous_;
};

inline Error cancelledError() { return Error{err::Cancelled, kCancelledText}; }
inline bool isCancelled(const Error& e) { return e.number == err::Cancelled; }

// Raises the cancellation when the statement running on this thread was asked to stop.
inline void checkCancelled() {
    const CancelFlag* flag = detail::currentCancelFlag;
    if (!flag) return;
    flag->countRow();
    if (flag->requested()) raise(cancelledError());
}

}  // namespace jet
