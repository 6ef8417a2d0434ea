#include "sqlbench/frm_sql_exec_query.h"

#include <QCoreApplication>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "jet/ado/recordset.h"
#include "util/cp932.h"

namespace quarnel {

namespace {

QueryText failed(jet::Error error) {
    QueryText out;
    out.end = QueryEnd::Failed;
    out.error = std::move(error);
    return out;
}

QueryText readOpenQuery(jet::ado::Recordset& rs, bool header, const std::atomic<bool>& abandon) {
    QueryText out;
    std::string text;
    if (header) {
        const char* separator = "";
        for (const auto& field : rs.Fields()) {
            text += separator + field.Name();
            separator = "\t";
        }
        text += "\r\n";
    }
    // Counted as the text grows: measuring the whole text before every row would make a long
    // result quadratic.
    std::size_t bytes = qrnl::cp932::byteLength(text);
    int rows = 0;
    while (!rs.IsEOF()) {
        if (abandon.load()) {
            out.end = QueryEnd::Abandoned;
            return out;
        }
        if (bytes > kQueryTextLimit) {
            out.end = QueryEnd::SizeLimit;
            break;
        }
        auto row = rs.GetString(jet::ado::adClipString, 1, "\t", "\r", "");
        if (!row) return failed(row.error());
        text += *row;
        text += "\r\n";
        bytes += qrnl::cp932::byteLength(*row) + 2;
        if (++rows == kQueryRowLimit) {
            out.end = QueryEnd::RowLimit;
            break;
        }
    }
    out.text = QString::fromStdString(text);
    return out;
}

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

QueryText F_ReadQueryText(const std::string& sql, const std::string& connectString, bool header,
                          const std::atomic<bool>& abandon) {
    try {
        jet::ado::Recordset rs;
        rs.cursorLocation = jet::ado::CursorLocation::Client;
        if (auto st = rs.Open(sql, connectString, jet::ado::CursorType::Dynamic, jet::ado::LockType::ReadOnly); !st)
            return failed(st.error());
        QueryText out = readOpenQuery(rs, header, abandon);
        rs.Close();
        return out;
    } catch (const std::bad_alloc&) {
        return failed(jet::Error(jet::err::Generic, "メモリが不足しています。"));
    } catch (const std::exception& e) {
        return failed(jet::Error(jet::err::Generic, e.what()));
    }
}

struct BackgroundQuery::Shared {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    QueryText result;
    std::atomic<bool> abandon{false};
};

BackgroundQuery::BackgroundQuery(std::string sql, std::string connectString, bool header)
    : shared_(std::make_shared<Shared>()) {
    thread_ = std::thread([s = shared_, sql = std::move(sql), cs = std::move(connectString), header] {
        QueryText result = F_ReadQueryText(sql, cs, header, s->abandon);
        std::lock_guard lock(s->mutex);
        s->result = std::move(result);
        s->done = true;
        s->ready.notify_all();
    });
}

BackgroundQuery::~BackgroundQuery() {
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

bool BackgroundQuery::waitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(shared_->mutex);
    return shared_->ready.wait_for(lock, timeout, [this] { return shared_->done; });
}

void BackgroundQuery::abandon() { shared_->abandon.store(true); }

QueryText BackgroundQuery::take() {
    std::lock_guard lock(shared_->mutex);
    return std::move(shared_->result);
}

void F_WaitForAbandonedQueries() { joinStrays(); }

bool F_AbandonedQueriesRunning() {
    std::lock_guard lock(strays().mutex);
    for (const auto& t : strays().threads)
        if (!t.finished()) return true;
    return false;
}

}  // namespace quarnel
