#pragma once
// A query read on a worker thread over a connection of its own, holding the database from its
// opening to its last row. Connections to one file share one database, which is not made for two
// threads at once: while the runner holds it, every other call to it is refused with a clear
// error instead of touching the pages the query stands on. The SQL screen and the data search
// screen run their long queries through it.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "jet/ado/ado_types.h"
#include "jet/common/error.h"

namespace jet::ado {
class Connection;
class Recordset;
}

namespace quarnel {

class QueryRunner {
public:
    // Called on the worker thread with the query open on a read-only client cursor; reads what it
    // needs and looks at `abandoned` before every row. Its failure is the query's.
    using Reader = std::function<jet::Status(jet::ado::Recordset& rs, const std::atomic<bool>& abandoned)>;

    // A forward-only cursor keeps only the current row, for readers that go through a result once
    // however long it is (exports).
    QueryRunner(std::string sql, std::string connectString, Reader reader,
                jet::ado::CursorType cursorType = jet::ado::CursorType::Dynamic);
    // Any work on a connection of the worker's own, opened and holding the database; `abandoned`
    // as for a Reader.
    using Job = std::function<jet::Status(jet::ado::Connection& connection, const std::atomic<bool>& abandoned)>;
    QueryRunner(std::string connectString, Job job);
    // A query still running is abandoned; its thread finishes on its own and is joined when the
    // program ends (or by F_WaitForAbandonedQueries).
    ~QueryRunner();
    QueryRunner(const QueryRunner&) = delete;
    QueryRunner& operator=(const QueryRunner&) = delete;

    // True once the query has ended, waiting at most `timeout`.
    bool waitFor(std::chrono::milliseconds timeout) const;
    // Stops the work: the reader stops before its next row and the statement running on the
    // worker's connection is cancelled, so the thread ends within moments ("実行を中止しました。",
    // a write rolled back).
    void abandon();
    // How the query ended, once waitFor gave true: the failure to open it or the reader's.
    jet::Status status() const;
    // The rows the work has reached in the engine so far; safe to ask while it runs.
    uint64_t rowsReached() const;

    struct Shared;  // what the worker and this object share; defined with the runner

private:
    std::shared_ptr<Shared> shared_;  // also held by the thread, which may outlive this object
    std::thread thread_;
};

// Joins the threads of abandoned queries that are still running (tests, and the end of the
// program).
void F_WaitForAbandonedQueries();
// True while an abandoned query still holds its database: nothing else can reach that database
// until this is false.
bool F_AbandonedQueriesRunning();

}  // namespace quarnel
