#pragma once
// The paste aids of the statement boxes: a chosen text goes in front of the selection, and the
// selected text stays, after it and still selected (with no selection: at the caret).
#include <QString>

class QPlainTextEdit;

namespace quarnel {

void S_InsertBeforeSelection(QPlainTextEdit* box, const QString& text);

}  // namespace quarnel
