#pragma once
// The table design document as delimited text (the column information of the loaded definition,
// ten columns from "No" to "外部参照"), and the writer every generated text output goes through.
#include <QString>

class QWidget;

namespace quarnel {

// With headings when `header`; one line per column; then one empty line. Separator "," or TAB.
QString F_GetColumnInfoText(bool header, const QString& separator);

// Ends the text with exactly one line break (when it ends with several), writes it in code page
// 932 in place of the file and says "出力しました。" unless NOMSG is on; a failed write is shown
// and gives false, leaving a file already there as it was.
bool F_WriteOutputFile(QWidget* parent, const QString& path, QString text);

}  // namespace quarnel
