#pragma once
// Re-reads the one row the record editor works on, off the screen's thread, and hands it back as
// the two-line record text.
#include <QString>

#include <span>

#include "core/app_state.h"

namespace quarnel {

struct RecordRead {
    QString text;     // line 1 the values, line 2 the NULL markers; empty when the read failed
    QString warning;  // why it failed: no row, several rows, or the database's error
};

// Runs `sql` and expects exactly one row; the columns give the kinds of its fields (a kind-0
// field reads as NULL, as the list shows it).
RecordRead F_ReadRecord(const QString& sql, const QString& connectString, std::span<const ColumnInfo> columns);

}  // namespace quarnel
