#include "designers/paste_label.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace quarnel {

PasteLabel::PasteLabel(const QString& objectName, const QString& text, const QString& tip, QWidget* parent)
    : QLabel(text, parent) {
    setObjectName(objectName);
    setToolTip(tip);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(32);
    setCursor(Qt::PointingHandCursor);
}

void PasteLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void S_PasteTemplate(QPlainTextEdit* box, const QString& templateText) {
    QTextCursor cursor = box->textCursor();
    // The box keeps its lines with '\n'; the statement turns them into CR LF when it is built.
    const QString selected = cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    cursor.insertText(templateText + QLatin1Char('\n') + selected);
    box->setTextCursor(cursor);
    box->setFocus();
}

}  // namespace quarnel
