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

Result<DatabaseHold> DatabaseLock::enter() {
    // A query that takes the database between this look and the lock below is waited for: its
    // thread never waits for this one, so the wait ends when the query does.
    if (heldElsewhere()) return databaseBusy();
    mutex_.lock();
    return DatabaseHold(this, false);
}

Result<DatabaseHold> DatabaseLock::enterExclusively() {
    if (heldElsewhere()) return databaseBusy();
    mutex_.lock();
    exclusiveOwner_.store(std::this_thread::get_id());
    ++exclusiveDepth_;
    return DatabaseHold(this, true);
}

void DatabaseLock::leave(bool exclusive) {
    if (exclusive && --exclusiveDepth_ == 0) exclusiveOwner_.store(std::thread::id());
    mutex_.unlock();
}

}  // namespace jet::ado
