#pragma once
// Waiting on the UI thread for work on a worker thread without blocking it: the window keeps
// painting, the hourglass shows, and a work that is not over at once gets a small modal box with
// a stop button (so keys pressed meanwhile go nowhere else). Stopping cancels the work and waits
// the moment it takes to end.
#include <QString>

#include <cstdint>

#include "core/query_runner.h"
#include "jet/common/error.h"

class QWidget;

namespace quarnel {

// The stop box's text: what runs and, once the engine has reached rows, how many (the total is
// seldom known beforehand).
QString F_RunningLabel(const QString& label, uint64_t rowsReached);

// True when the user stopped the work (the runner has ended either way).
bool F_WaitWithStopBox(QueryRunner& runner, QWidget* parent, const QString& label);

// Keeps the event loop running until the runner has ended, with no box; `stop` is looked at on
// every turn and, once true, cancels the runner.
void F_WaitKeepingEvents(QueryRunner& runner, const bool& stop);

struct StatementOutcome {
    jet::Status status;
    int32_t recordsAffected = 0;
};

// Runs a statement that returns no rows on a worker thread over a connection of its own to the
// database `connectString` names.
StatementOutcome F_RunStatement(const QString& sql, const QString& connectString, QWidget* parent);

}  // namespace quarnel
