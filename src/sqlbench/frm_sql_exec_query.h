#pragma once
// The rows of a free SELECT as text, read on a thread of its own so the SQL screen stays
// responsive and the user can abandon a long query.
#include <QString>

#include <chrono>
#include <memory>
#include <string>

#include "core/query_runner.h"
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

// The query's text, read by a QueryRunner.
class BackgroundQuery {
public:
    BackgroundQuery(std::string sql, std::string connectString, bool header);

    // True once the result is ready, waiting at most `timeout`.
    bool waitFor(std::chrono::milliseconds timeout) const { return runner_.waitFor(timeout); }
    // See QueryRunner::abandon; the result of an abandoned query is dropped.
    void abandon() { runner_.abandon(); }
    QueryRunner& runner() { return runner_; }
    // The result; only after waitFor gave true.
    QueryText take();

private:
    std::shared_ptr<QueryText> result_;  // written by the runner's thread
    QueryRunner runner_;
};

}  // namespace quarnel
