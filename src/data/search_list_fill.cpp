#include "data/search_list_fill.h"

#include <QApplication>
#include <QStringList>

#include <deque>
#include <memory>

#include "catalog/table_def_types.h"
#include "core/background_wait.h"
#include "core/query_runner.h"
#include "data/row_queue.h"
#include "jet/ado/recordset.h"
#include "jet/ado/value_text.h"
#include "jet/common/cancellation.h"
#include "ui/cls_list_view_ex.h"

namespace quarnel {

namespace {

constexpr int kBatchRows = 64;
// These queries are waited for: the screen stays alive through the fill's call-back instead.
constexpr auto kUntilDone = std::chrono::hours(24 * 365);

// A column beyond the known kinds counts as text.
int kindOf(const std::vector<int>& kinds, int index) {
    return index < static_cast<int>(kinds.size()) ? kinds[static_cast<size_t>(index)] : kKindText;
}

// Runs on the query's thread. A kind-0 column shows the same text in every row, so its values
// are never read.
jet::Status readRows(jet::ado::Recordset& rs, const std::vector<int>& kinds, int limit, RowQueue& queue,
                     const std::atomic<bool>& abandoned) {
    queue.markOpen();
    // However the reading ends (an exception included), the screen must learn that it has.
    struct EndOnExit {
        RowQueue& queue;
        bool limited = false;
        ~EndOnExit() { queue.end(limited); }
    } ending{queue};
    const jet::Value null;
    int read = 0;
    jet::Status outcome;
    while (!rs.IsEOF() && !abandoned.load()) {
        if (limit >= 0 && read >= limit) {
            ending.limited = true;
            break;
        }
        QStringList cells;
        int i = 0;
        for (const auto& field : rs.Fields()) {
            const int kind = kindOf(kinds, i++);
            const jet::Value* value = &null;
            if (kind != kKindUnsupported) {
                auto got = field.Value();
                if (!got.isOk()) {
                    outcome = got.error();
                    break;
                }
                value = *got;
            }
            cells << F_CellText(*value, kind);
        }
        if (!outcome.isOk() || !queue.put(std::move(cells), abandoned)) break;
        ++read;
        if (outcome = rs.MoveNext(); !outcome.isOk()) break;
    }
    return outcome;
}


// Resumes painting however the fill ends.
class PaintingSuspended {
public:
    explicit PaintingSuspended(clsListViewEX& list) : list_(list) { list_.setAutoRedraw(false); }
    ~PaintingSuspended() { list_.setAutoRedraw(true); }
    PaintingSuspended(const PaintingSuspended&) = delete;
    PaintingSuspended& operator=(const PaintingSuspended&) = delete;

private:
    clsListViewEX& list_;
};

}  // namespace

QString F_CellText(const jet::Value& value, int kind) {
    if (kind == kKindUnsupported) return QStringLiteral("未対応");
    if (value.isNull()) return QStringLiteral("NULL");
    return QString::fromStdString(jet::ado::valueText(value));
}


FillOutcome S_FillDataList(clsListViewEX& list, const FillRequest& request) {
    FillOutcome outcome;
    auto queue = std::make_shared<RowQueue>();
    std::vector<int> kinds;
    if (request.columns)
        for (const auto& c : *request.columns) kinds.push_back(c.Kind);
    QueryRunner runner(request.sql.toStdString(), request.connectString.toStdString(),
                       [queue, kinds, limit = request.rowLimit](jet::ado::Recordset& rs,
                                                               const std::atomic<bool>& abandoned) {
                           return readRows(rs, kinds, limit, *queue, abandoned);
                       });
    // The list is only emptied once the query is open: one that fails leaves it alone.
    const auto keepGoing = [&] { return !request.keepGoing || request.keepGoing(outcome.rows); };
    if (!queue->waitUntilOpen(runner, keepGoing)) {
        if (jet::Status s = runner.status(); !s.isOk() && !jet::isCancelled(s.error())) outcome.error = s.error();
        else outcome.abandoned = true;
        return outcome;
    }
    PaintingSuspended quiet(list);
    list.ListItemsClear();
    std::deque<QStringList> rows;
    // Rows that come slowly (a condition few rows meet) still let the screen's events through.
    while (queue->takeAll(rows, std::chrono::milliseconds(50))) {
        if (rows.empty() && !keepGoing()) {
            outcome.abandoned = true;
            break;
        }
        for (; !rows.empty(); rows.pop_front()) {
            const QStringList& cells = rows.front();
            const int row = list.ListItemsAdd(-1, QString(), cells.value(0));
            for (int i = 1; i < cells.size(); ++i) list.ListItemsAddSubItem(row, i, cells[i]);
            ++outcome.rows;
            if (outcome.rows % kBatchRows == 0 && request.keepGoing && !request.keepGoing(outcome.rows)) {
                outcome.abandoned = true;
                break;
            }
        }
        if (outcome.abandoned) break;
    }
    if (outcome.abandoned) {
        // The reader stops before its next row; the database is free again once it has.
        runner.abandon();
        queue->abandon();
    }
    runner.waitFor(kUntilDone);
    if (jet::Status s = runner.status(); !s.isOk() && !(outcome.abandoned && jet::isCancelled(s.error())))
        outcome.error = s.error();
    outcome.limited = queue->limited();
    return outcome;
}

}  // namespace quarnel
