#include "jet/ado/database_lock.h"

#include "jet/ado/ado_errors.h"

namespace jet::ado {

DatabaseHold& DatabaseHold::operator=(DatabaseHold&& other) noexcept {
    if (this != &other) {
        release();
        lock_ = other.lock_;
        exclusive_ = other.exclusive_;
        other.lock_ = nullptr;
    }
    return *this;
}

void DatabaseHold::release() {
    if (lock_) lock_->leave(exclusive_);
    lock_ = nullptr;
}

bool DatabaseLock::heldElsewhere() const {
    const std::thread::id owner = exclusiveOwner_.load();
    return owner != std::thread::id() && owner != std::this_thread::get_id();
}

Result<DatabaseHold> DatabaseLock::enter() { return hold(false); }

Result<DatabaseHold> DatabaseLock::enterExclusively() { return hold(true); }

Result<DatabaseHold> DatabaseLock::hold(bool exclusive) {
    // A query that takes the database between this look and the lock below is waited for: its
    // thread never waits for this one, so the wait ends when the query does.
    if (heldElsewhere()) return databaseBusy();
    mutex_.lock();
    if (depth_ == 0 && db_) {
        auto reading = db_->holdForReading();
        if (!reading.isOk()) {
            mutex_.unlock();
            return reading.error();
        }
        reading_ = std::move(reading.value());
    }
    ++depth_;
    if (exclusive) {
        exclusiveOwner_.store(std::this_thread::get_id());
        ++exclusiveDepth_;
    }
    return DatabaseHold(this, exclusive);
}

void DatabaseLock::leave(bool exclusive) {
    if (exclusive && --exclusiveDepth_ == 0) exclusiveOwner_.store(std::thread::id());
    if (--depth_ == 0) reading_.reset();
    mutex_.unlock();
}

}  // namespace jet::ado
