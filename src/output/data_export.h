#pragma once
// The row exports of the file output screen: CSV or TXT lines, or INSERT statements, through the
// export loop, with the column kinds of the loaded definition.
#include <QString>

class QWidget;

namespace quarnel {

class clsPrgBar;

struct DataExportTarget {
    QString query;       // F_GetOutputSQL
    QString countQuery;  // F_GetOutputCountSQL
    QString path;
};

// Separator ',' for CSV, '\t' for TXT. Reports its outcome itself.
void S_OutputTextData(QWidget* parent, const DataExportTarget& target, bool header, char separator,
                      clsPrgBar* progress);

// "INSERT INTO name VALUES(...);" per row, `objectName` as the screen received it.
void S_OutputInsertSQL(QWidget* parent, const DataExportTarget& target, const QString& objectName,
                       clsPrgBar* progress);

}  // namespace quarnel
