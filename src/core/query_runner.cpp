#include "core/query_runner.h"

#include <QCoreApplication>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include "jet/ado/connection.h"
#include "jet/ado/recordset.h"

namespace quarnel {

namespace {

// Threads of abandoned queries, joined before the program's statics go away.
struct StrayThread {
    std::thread thread;
    std::function<bool()> finished;
};

struct StrayThreads {
    std::mutex mutex;
    std::vector<StrayThread> threads;
};

StrayThreads& strays() {
    static StrayThreads instance;
    return instance;
}

void joinStrays() {
    std::vector<StrayThread> threads;
    {
        std::lock_guard lock(strays().mutex);
        threads.swap(strays().threads);
    }
    for (auto& t : threads)
        if (t.thread.joinable()) t.thread.join();
}

void keepStray(std::thread thread, std::function<bool()> finished) {
    static std::once_flag registered;
    std::call_once(registered, [] { qAddPostRoutine(joinStrays); });
    std::lock_guard lock(strays().mutex);
    strays().threads.push_back({std::move(thread), std::move(finished)});
}

}  // namespace

struct QueryRunner::Shared {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    jet::Status status;
    std::atomic<bool> abandoned{false};
    jet::ado::Connection* connection = nullptr;  // the worker's, while it is open; under mutex
    uint64_t rowsReached = 0;                     // last seen on the connection; under mutex
};

namespace {

// The worker's connection, reachable by abandon() while it lives. A request to stop made before
// the connection opened is passed on as soon as it has.
class SharedConnection {
public:
    SharedConnection(QueryRunner::Shared& shared, jet::ado::Connection& connection) : shared_(shared) {
        std::lock_guard lock(shared_.mutex);
        shared_.connection = &connection;
        if (shared_.abandoned.load()) connection.cancel();
    }
    ~SharedConnection() {
        std::lock_guard lock(shared_.mutex);
        shared_.rowsReached = shared_.connection->rowsReached();
        shared_.connection = nullptr;
    }

private:
    QueryRunner::Shared& shared_;
};

jet::Status runJob(const std::string& connectString, const QueryRunner::Job& job, QueryRunner::Shared& shared) {
    try {
        jet::ado::Connection connection;
        if (jet::Status opened = connection.Open(connectString); !opened.isOk()) return opened;
        auto hold = connection.HoldExclusively();
        if (!hold.isOk()) return hold.error();
        SharedConnection reachable(shared, connection);
        return job(connection, shared.abandoned);
    } catch (const std::bad_alloc&) {
        return jet::Error(jet::err::Generic, "メモリが不足しています。");
    } catch (const std::exception& e) {
        return jet::Error(jet::err::Generic, e.what());
    }
}

}  // namespace

QueryRunner::QueryRunner(std::string sql, std::string connectString, Reader reader, jet::ado::CursorType cursorType)
    : QueryRunner(std::move(connectString),
                  [sql = std::move(sql), reader = std::move(reader), cursorType](jet::ado::Connection& connection,
                                                                                 const std::atomic<bool>& abandoned) {
                      jet::ado::Recordset rs;
                      rs.cursorLocation = jet::ado::CursorLocation::Client;
                      if (jet::Status opened = rs.Open(sql, connection, cursorType,
                                                       jet::ado::LockType::ReadOnly);
                          !opened.isOk())
                          return opened;
                      jet::Status read = reader(rs, abandoned);
                      rs.Close();
                      return read;
                  }) {}

QueryRunner::QueryRunner(std::string connectString, Job job) : shared_(std::make_shared<Shared>()) {
    thread_ = std::thread([s = shared_, cs = std::move(connectString), job = std::move(job)] {
        jet::Status status = runJob(cs, job, *s);
        std::lock_guard lock(s->mutex);
        s->status = std::move(status);
        s->done = true;
        s->ended.notify_all();
    });
}

QueryRunner::~QueryRunner() {
    if (!thread_.joinable()) return;
    if (waitFor(std::chrono::milliseconds(0))) {
        thread_.join();
        return;
    }
    abandon();
    keepStray(std::move(thread_), [s = shared_] {
        std::lock_guard lock(s->mutex);
        return s->done;
    });
}

bool QueryRunner::waitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(shared_->mutex);
    return shared_->ended.wait_for(lock, timeout, [this] { return shared_->done; });
}

void QueryRunner::abandon() {
    std::lock_guard lock(shared_->mutex);
    shared_->abandoned.store(true);
    if (shared_->connection) shared_->connection->cancel();
}

uint64_t QueryRunner::rowsReached() const {
    std::lock_guard lock(shared_->mutex);
    if (shared_->connection) shared_->rowsReached = shared_->connection->rowsReached();
    return shared_->rowsReached;
}

jet::Status QueryRunner::status() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->status;
}

void F_WaitForAbandonedQueries() { joinStrays(); }

bool F_AbandonedQueriesRunning() {
    std::lock_guard lock(strays().mutex);
    for (const auto& t : strays().threads)
        if (!t.finished()) return true;
    return false;
}

}  // namespace quarnel
