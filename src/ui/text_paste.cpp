#include "ui/text_paste.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace quarnel {

void S_InsertBeforeSelection(QPlainTextEdit* box, const QString& text) {
    QTextCursor cursor = box->textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextCursor insertAt(box->document());
    insertAt.setPosition(start);
    insertAt.insertText(text);
    const int length = static_cast<int>(text.size());
    cursor.setPosition(start + length);
    cursor.setPosition(end + length, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

}  // namespace quarnel
