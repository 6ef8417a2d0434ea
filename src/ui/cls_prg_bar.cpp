#include "ui/cls_prg_bar.h"

#include <QColor>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace quarnel {

namespace {
QColor fromBgr(long bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}
int toInt(long v) { return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX)); }
}  // namespace

clsPrgBar::~clsPrgBar() { Destroy(); }

void clsPrgBar::SetParentObject(QWidget* screen) { parent_ = screen; }

QProgressBar* clsPrgBar::bar() const { return bar_; }

void clsPrgBar::Create(int Left, int Top, int Width, int Height, bool blnSmooth, bool blnBarVector) {
    if (!parent_) return;
    Destroy();
    bar_ = new QProgressBar(parent_);
    bar_->setObjectName(QStringLiteral("PrgBar"));
    bar_->setOrientation(blnBarVector ? Qt::Vertical : Qt::Horizontal);
    bar_->setTextVisible(false);
    if (!blnSmooth) bar_->setStyleSheet(QStringLiteral("QProgressBar::chunk { width: 8px; margin: 1px; }"));
    applyRange();
    bar_->setGeometry(Left, Top, Width, Height);
    bar_->show();
}

// The whole 32-bit range is kept: a 16-bit range would wrap for outputs of more than 65,535 rows.
void clsPrgBar::SetRange(long lMaxValue, long lMinValue) {
    if (lMaxValue > 0) maximum_ = lMaxValue;
    if (lMinValue < maximum_) minimum_ = lMinValue;
    value_ = std::clamp(value_, minimum_, maximum_);
    applyRange();
}

void clsPrgBar::applyRange() {
    if (!bar_) return;
    bar_->setRange(toInt(minimum_), toInt(maximum_));
    bar_->setValue(toInt(value_));
}

void clsPrgBar::SetBarColor(long lngBarColor) {
    if (!bar_) return;
    QPalette pal = bar_->palette();
    pal.setColor(QPalette::Highlight, fromBgr(lngBarColor));
    bar_->setPalette(pal);
}

void clsPrgBar::SetBackColor(long lngBackColor) {
    if (!bar_) return;
    QPalette pal = bar_->palette();
    pal.setColor(QPalette::Base, fromBgr(lngBackColor));
    pal.setColor(QPalette::Window, fromBgr(lngBackColor));
    bar_->setPalette(pal);
}

void clsPrgBar::setValue(long lngNewValue) {
    value_ = std::clamp(lngNewValue, minimum_, maximum_);
    if (bar_) bar_->setValue(toInt(value_));
}

void clsPrgBar::Destroy() {
    delete bar_.data();
    bar_ = nullptr;
}

}  // namespace quarnel
