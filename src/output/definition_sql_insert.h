#pragma once
// The line format of the INSERT statement export: one "INSERT INTO name VALUES(...);" per row, the
// values in the order of the result's fields, each written by its column's kind in the loaded
// table definition.
#include <QString>

#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"

namespace jet::ado {
class Recordset;
}

namespace quarnel {

struct ColumnInfo;

// One value as a Jet SQL literal: NULL; 'text' with apostrophes doubled; #date time#; a number in
// its own exact decimal text; True/False; for an unsupported column NULL when it accepts NULL,
// else nothing at all.
QString F_InsertSQLValue(const jet::Value& value, const ColumnInfo& column);

// The line of the recordset's current row, CRLF included. `objectName` is written as given, not
// quoted. Fields beyond the loaded definition's columns are written as NULL. Without a current
// row, the recordset's error.
jet::Result<QString> F_InsertSQLLine(const QString& objectName, const jet::ado::Recordset& row);
// The same against the given columns rather than the shared definition (an export reading on
// another thread works from a copy).
jet::Result<QString> F_InsertSQLLine(const QString& objectName, const jet::ado::Recordset& row,
                                     const std::vector<ColumnInfo>& columns);

}  // namespace quarnel
