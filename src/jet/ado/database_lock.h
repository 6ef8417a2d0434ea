#pragma once
// Connections to one file share one Database, and its page cache, journal and cursors are not
// made for two threads at once. Every call that reaches the database holds its lock for the
// call; a query read on a worker thread holds it exclusively from its opening to its last row, so
// the pages its cursor stands on cannot change under it. Calls from other threads wait while a
// short call runs and are refused with a clear error while a query holds the database.
//
// The outermost hold also holds the file for reading, so another program's commit waits until the
// call or the query ends, and what was cached before another program's commit is read afresh.
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "jet/catalog/database.h"
#include "jet/common/error.h"

namespace jet::ado {

class DatabaseLock;

// Holds a DatabaseLock while it lives.
class DatabaseHold {
public:
    DatabaseHold() = default;
    DatabaseHold(DatabaseHold&& other) noexcept : lock_(other.lock_), exclusive_(other.exclusive_) {
        other.lock_ = nullptr;
    }
    DatabaseHold& operator=(DatabaseHold&& other) noexcept;
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;
    ~DatabaseHold() { release(); }
    void release();

private:
    friend class DatabaseLock;
    DatabaseHold(DatabaseLock* lock, bool exclusive) : lock_(lock), exclusive_(exclusive) {}
    DatabaseLock* lock_ = nullptr;
    bool exclusive_ = false;
};

class DatabaseLock {
public:
    DatabaseLock() = default;
    // `db` must outlive the lock.
    explicit DatabaseLock(Database& db) : db_(&db) {}

    // For one call; the "database busy" error while another thread holds the database exclusively.
    Result<DatabaseHold> enter();
    // For a whole query; the same thread may enter again inside it.
    Result<DatabaseHold> enterExclusively();

private:
    friend class DatabaseHold;
    bool heldElsewhere() const;
    Result<DatabaseHold> hold(bool exclusive);
    void leave(bool exclusive);

    std::recursive_mutex mutex_;
    std::atomic<std::thread::id> exclusiveOwner_{};
    int exclusiveDepth_ = 0;  // only touched by the owner, under the mutex
    int depth_ = 0;           // under the mutex
    Database* db_ = nullptr;
    std::optional<Database::ReadHold> reading_;  // while depth_ > 0
};

}  // namespace jet::ado
