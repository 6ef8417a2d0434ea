#include "ui/cls_control.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/error_box.h"

namespace quarnel {

UpDownControl::UpDownControl(QWidget* parent, QLineEdit* buddy, long maximum, long minimum, long start)
    : QWidget(parent), buddy_(buddy), minimum_(std::min(minimum, maximum)), maximum_(std::max(minimum, maximum)) {
    setObjectName(buddy->objectName() + QStringLiteral("_UpDown"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setObjectName(QStringLiteral("up"));
    down->setObjectName(QStringLiteral("down"));
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    for (QToolButton* b : {up, down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, &UpDownControl::StepUp);
    connect(down, &QToolButton::clicked, this, &UpDownControl::StepDown);
    buddy_->installEventFilter(this);
    setPosition(std::clamp(start, minimum_, maximum_));
    followBuddy();
    show();
}

void UpDownControl::StepUp() { setPosition(position_ >= maximum_ ? minimum_ : position_ + 1); }
void UpDownControl::StepDown() { setPosition(position_ <= minimum_ ? maximum_ : position_ - 1); }

void UpDownControl::setPosition(long position) {
    position_ = position;
    buddy_->setText(QString::number(position_));
}

// Sits on the right edge inside the text box, and follows it when the screen moves it.
void UpDownControl::followBuddy() {
    const int width = std::max(14, buddy_->height() / 2 + 4);
    const QPoint topRight = buddy_->mapTo(parentWidget(), QPoint(buddy_->width() - width, 0));
    setGeometry(topRight.x(), topRight.y(), width, buddy_->height());
    raise();
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) followBuddy();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up) { StepUp(); return true; }
            if (key == Qt::Key_Down) { StepDown(); return true; }
        }
    }
    return QWidget::eventFilter(watched, event);
}

UpDownControl* clsControl::F_UpDownCreate(QWidget* frm, QLineEdit* txt, long lngMax, long lngMin, long lngDefault,
                                          bool blnDispErr) const {
    if (!frm || !txt) {
        if (blnDispErr) ShowErrorWarning(frm, kErrObjectNotSet, ObjectNotSetDescription());
        return nullptr;
    }
    return new UpDownControl(frm, txt, lngMax, lngMin, lngDefault);
}

void clsControl::S_UpDownDestroy(UpDownControl* lngUpDown) const { delete lngUpDown; }

clsControl& gClsControl() {
    static clsControl instance;
    return instance;
}

}  // namespace quarnel
