#include "core/frame_placement.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quarnel {
namespace {

constexpr int kWatchMs = 2000;  // the window manager frames a new window well within this
constexpr int kMostCorrections = 3;

class FrameKeeper : public QObject {
public:
    FrameKeeper(QWidget* window, QPoint framePos) : QObject(window), window_(window), framePos_(framePos) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        if (event->type() == QEvent::Show && !timing_) {
            // Placed elsewhere since: that place wins.
            if (window_->pos() != framePos_) {
                deleteLater();
                return false;
            }
            timing_ = true;
            QTimer::singleShot(kWatchMs, this, [this] { deleteLater(); });
        }
        if ((event->type() == QEvent::Move || event->type() == QEvent::Show) && window_->isVisible()) {
            // Looked at once the event is handled, when the frame geometry is up to date.
            QTimer::singleShot(0, this, [this] { correct(); });
        }
        return false;
    }

private:
    void correct() {
        if (!window_ || corrections_ >= kMostCorrections) return;
        const bool framed = window_->frameGeometry() != window_->geometry();
        if (window_->frameGeometry().topLeft() == framePos_) {
            // In place and framed: from here on, moves are the user's.
            if (framed) deleteLater();
            return;
        }
        ++corrections_;
        window_->move(framePos_);
    }

    QPointer<QWidget> window_;
    QPoint framePos_;
    bool timing_ = false;
    int corrections_ = 0;
};

}  // namespace

void S_PlaceFrameAt(QWidget* window, QPoint framePos) {
    if (!window) return;
    window->move(framePos);
    if (window->isVisible()) return;
    new FrameKeeper(window, framePos);
}

}  // namespace quarnel
