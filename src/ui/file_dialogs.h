#pragma once
// The open, save and folder dialogs of the screens. They go through the message service, so tests
// answer them like any other question.
#include <QString>

class QWidget;

namespace quarnel {

// `strFilter` lists pairs of display text and pattern, each part ended by a NUL character (or,
// for readability in code, by '|'), e.g. "CSVファイル(*.csv)|*.csv|". An empty text when
// cancelled. A save dialog adds `strDefExt` to a name typed without an extension.
QString F_GetFileDialog(bool blnOpen, QWidget* owner, const QString& strFilter, const QString& strDefDir,
                        const QString& strDlgTitle, const QString& strDefExt, bool blnSumFlg);

// The chosen folder without a final '/', unless it is the root; empty when cancelled.
QString F_GetFolder(QWidget* owner, const QString& strTitle, const QString& strRootPath);

// The pairs above in Qt's filter form: "CSVファイル (*.csv);;…".
QString QtFilterFromPairs(const QString& strFilter);

}  // namespace quarnel
