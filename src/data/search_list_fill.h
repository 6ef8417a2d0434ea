#pragma once
// Fills the row list of the data search screen from a query, one list row per result row, with
// a call-back between batches of rows so the screen can keep its window alive and abandon a long
// fill.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/app_state.h"
#include "core/row_count.h"
#include "jet/common/error.h"
#include "jet/common/value.h"

namespace quarnel {

class clsListViewEX;

// The text of one cell: "NULL" for a null, "未対応" for every value of a column of kind 0, the
// value's plain text otherwise (numbers without separators, dates as a Japanese system writes
// them).
QString F_CellText(const jet::Value& value, int kind);

struct FillOutcome {
    int rows = 0;            // rows now in the list
    bool abandoned = false;  // the call-back asked to stop
    bool limited = false;    // more rows were there than the limit lets in
    std::optional<jet::Error> error;
};

struct FillRequest {
    QString sql;
    QString connectString;
    // The kinds of the list's columns, by column index; a column beyond them counts as supported.
    const std::vector<ColumnInfo>* columns = nullptr;
    int rowLimit = -1;  // negative: no limit
    // Called after every batch of rows with the number of rows so far; false stops the fill.
    std::function<bool(int rows)> keepGoing;
};

// Reads the query through the query runner and puts every row into the list, which is emptied
// once the query is open and not painted meanwhile. The call-back runs on this thread between
// batches; the rows are read on the runner's. On an error the rows read so far stay.
FillOutcome S_FillDataList(clsListViewEX& list, const FillRequest& request);

}  // namespace quarnel
