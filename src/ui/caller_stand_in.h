#pragma once
// A screen that takes the place of the one that opened it: the opener hides while the screen is
// open and comes back when it closes; the screen is deleted once closed.
#include <QPointer>
#include <QWidget>

namespace quarnel {

class CallerStandIn {
public:
    // Call once the screen is built and loaded, just before it is shown.
    void take(QWidget* screen, QWidget* caller) {
        screen->setAttribute(Qt::WA_DeleteOnClose);
        caller_ = caller;
        if (caller) caller->hide();
    }
    // From the screen's closeEvent, once it accepts the close.
    void giveBack() const {
        if (caller_) caller_->show();
    }

private:
    QPointer<QWidget> caller_;
};

}  // namespace quarnel
