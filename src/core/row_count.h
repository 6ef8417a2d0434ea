#pragma once
// The number of rows a counting query gives, read on the query runner's thread.
#include <QString>

#include "jet/common/error.h"

namespace quarnel {

// Runs a counting query through the query runner and waits for it: the first field of the first
// row as a 32-bit integer, -1 when there is no row.
jet::Result<int> F_CountRows(const QString& sql, const QString& connectString);

}  // namespace quarnel
