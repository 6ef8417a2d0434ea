#include "ui/cls_dt_picker.h"

#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QWidget>

namespace quarnel {

namespace {

// Jet's dates run from the year 100 on.
const QDate kEarliest(100, 1, 1);
const QDate kLatest(9999, 12, 31);

QString displayFormat(int style) {
    switch (style) {
        case clsDTPicker::LongDateCalendar:
        case clsDTPicker::LongDateSpin: return QStringLiteral("yyyy年M月d日");
        case clsDTPicker::ShortDateCalendar:
        case clsDTPicker::ShortDateSpin: return QStringLiteral("yyyy/MM/dd");
        default: return QStringLiteral("H:mm:ss");
    }
}

}  // namespace

clsDTPicker::~clsDTPicker() { delete picker_.data(); }

void clsDTPicker::setPictureBox(QWidget* host) {
    host_ = host;
    if (!host) return;
    if (auto* frame = qobject_cast<QFrame*>(host)) frame->setFrameShape(QFrame::NoFrame);
    host->setFixedHeight(QFontMetrics(host->font()).height() + 8);
}

bool clsDTPicker::Create() {
    delete picker_.data();
    if (!host_) return false;
    auto* edit = new QDateTimeEdit(QDateTime::currentDateTime(), host_);
    edit->setObjectName(style_ == TimeSpin ? QStringLiteral("dtpTime") : QStringLiteral("dtpDate"));
    edit->setMinimumDate(kEarliest);
    edit->setMaximumDate(kLatest);
    edit->setDisplayFormat(displayFormat(style_));
    edit->setCalendarPopup(style_ == LongDateCalendar || style_ == ShortDateCalendar);
    // A spin box's frame may need more than the line and its 8 pixels.
    if (edit->sizeHint().height() > host_->height()) host_->setFixedHeight(edit->sizeHint().height());
    // The picker fills the host at 0,0 and follows its size.
    auto* fill = qobject_cast<QHBoxLayout*>(host_->layout());
    if (!fill) {
        fill = new QHBoxLayout(host_);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    fill->addWidget(edit);
    edit->show();
    picker_ = edit;
    return true;
}

QDateTime clsDTPicker::Value() const { return picker_ ? picker_->dateTime() : QDateTime(); }

void clsDTPicker::setValue(const QDateTime& value) {
    if (picker_) picker_->setDateTime(value);
}

}  // namespace quarnel
