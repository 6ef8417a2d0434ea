#pragma once
// The texts the record editor writes and reads back for one row of the loaded table: the query
// that re-reads the chosen row, the INSERT, UPDATE and DELETE statements built from the field
// rows, the literal of a value by its column's kind, and the checks a value must pass.
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

#include "core/app_state.h"

namespace quarnel {

// The table the statements are for: its name and the columns of the loaded definition.
struct RecordTable {
    QString name;
    std::span<const ColumnInfo> columns;
    // Without a primary key every column identifies the row.
    bool hasPrimaryKey = false;

    bool isKey(int column) const;
};

// The loaded definition of AppState as a RecordTable.
RecordTable F_LoadedRecordTable(const QString& tableName);

// One field row of the editor: the text box's text and whether its NULL box is ticked.
struct FieldValue {
    QString text;
    bool isNull = false;
};

// The literal of a field text for a column of the kind: quoted text, a #date#, a number as
// written without separators, True or False. Kinds without a literal give an empty text.
QString F_ValueLiteral(const QString& text, int kind);

// The query that re-reads the row whose list cells are `rowData` (joined with TAB), by its key
// columns; empty when no key column gives a condition.
QString F_RereadSQL(const RecordTable& table, const QString& rowData);

// " VALUES(...)" over every column in column order.
QString F_MakeValues(const RecordTable& table, const std::vector<FieldValue>& fields);
// "   SET [A] = ..." over the changed columns; empty when none changed.
QString F_MakeSet(const RecordTable& table, const std::vector<FieldValue>& fields, const std::vector<bool>& changed);
// " WHERE [K] = ..." over the key columns.
QString F_MakeWhere(const RecordTable& table, const std::vector<FieldValue>& fields);

QString F_InsertSQL(const RecordTable& table, const std::vector<FieldValue>& fields);
// `where` is the condition made when the row was read, so the row is addressed as it was.
QString F_UpdateSQL(const RecordTable& table, const std::vector<FieldValue>& fields, const std::vector<bool>& changed,
                    const QString& where);
QString F_DeleteSQL(const RecordTable& table, const std::vector<FieldValue>& fields);

// Whether the text reads as a value of the kind (a date or time, a number, a yes/no); other
// kinds take any text.
bool F_CheckValue(const QString& text, int kind);

// The warning for a number outside the range of the column's type; empty when it is inside.
QString F_RangeWarning(const QString& text, int adoType);

// A yes/no value in its one-character field: "1" for yes, "0" for no.
QString F_YesNoFieldText(const QString& valueText);

// A number as the editor shows it with the COMMA option: thousands separators, no fraction.
QString F_CommaNumberText(const QString& text);

// The record text of one row: line 1 the value texts, line 2 "NULL" or nothing per column,
// each line joined with TAB, the lines with CRLF.
struct RecordText {
    QStringList values;
    QStringList markers;
};
QString F_JoinRecordText(const RecordText& record);
RecordText F_SplitRecordText(const QString& text);

}  // namespace quarnel
