#pragma once
// The rows of a free SELECT as text, read on a thread of its own so the SQL screen stays
// responsive and the user can abandon a long query.
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "jet/common/error.h"

namespace quarnel {

// Reading stops after this many rows, or before a row once the text passes this many
// code-page-932 bytes: the result box is for looking, not for exporting.
inline constexpr int kQueryRowLimit = 1000;
inline constexpr std::size_t kQueryTextLimit = 65535;

enum class QueryEnd { Complete, RowLimit, SizeLimit, Failed, Abandoned };

struct QueryText {
    // With the header flag: the field names joined with TAB, then CRLF. Then each row as the
    // recordset's one-row clip string (values joined with TAB, NULL empty, then CR) and CRLF.
    QString text;
    QueryEnd end = QueryEnd::Complete;
    jet::Error error;  // when Failed
};

// Opens the query read-only on a client cursor of its own connection and reads it as text.
// `abandon` is looked at before every row. Thread-safe: touches nothing shared.
QueryText F_ReadQueryText(const std::string& sql, const std::string& connectString, bool header,
                          const std::atomic<bool>& abandon);

// F_ReadQueryText on a worker thread.
class BackgroundQuery {
public:
    BackgroundQuery(std::string sql, std::string connectString, bool header);
    // A query still running is abandoned; its thread finishes on its own and is joined when the
    // program ends (or by F_WaitForAbandonedQueries).
    ~BackgroundQuery();
    BackgroundQuery(const BackgroundQuery&) = delete;
    BackgroundQuery& operator=(const BackgroundQuery&) = delete;

    // True once the result is ready, waiting at most `timeout`.
    bool waitFor(std::chrono::milliseconds timeout) const;
    // Asks the thread to stop before its next row. The engine cannot be interrupted inside one
    // step (a sort, say), so the thread may run on for a while; its result is then dropped.
    void abandon();
    // The result; only after waitFor gave true.
    QueryText take();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;  // also held by the thread, which may outlive this object
    std::thread thread_;
};

// Joins the threads of abandoned queries that are still running (tests, and the end of the
// program).
void F_WaitForAbandonedQueries();
// True while an abandoned query is still inside the engine. Connections to one file share one
// database, which is not made for two threads at once: nothing else may reach the database
// until this is false.
bool F_AbandonedQueriesRunning();

}  // namespace quarnel
