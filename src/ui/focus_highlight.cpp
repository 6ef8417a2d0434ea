#include "ui/focus_highlight.h"

#include <QColor>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace quarnel {

namespace {

const QColor kFocused(255, 255, 0);
const QColor kUnfocused(255, 255, 255);

class FocusHighlighter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            auto* control = static_cast<QWidget*>(watched);
            const QColor colour = event->type() == QEvent::FocusIn ? kFocused : kUnfocused;
            QPalette palette = control->palette();
            palette.setColor(QPalette::Base, colour);
            palette.setColor(QPalette::Button, colour);
            control->setPalette(palette);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void S_HighlightWhileFocused(QWidget* control) {
    control->installEventFilter(new FocusHighlighter(control));
}

}  // namespace quarnel
