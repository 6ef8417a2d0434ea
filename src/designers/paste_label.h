#pragma once
// The framed "PK", "FK", "UQ", "CK" labels of the designers: a click puts a constraint template
// into a statement box in front of the text selected there.
#include <QLabel>
#include <QString>

class QPlainTextEdit;

namespace quarnel {

class PasteLabel : public QLabel {
    Q_OBJECT
public:
    PasteLabel(const QString& objectName, const QString& text, const QString& tip, QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Replaces the selection of `box` by the template, a line break and the text that was selected;
// without a selection the template and a line break go in at the caret.
void S_PasteTemplate(QPlainTextEdit* box, const QString& templateText);

}  // namespace quarnel
