#include "ui/cls_status_bar.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace quarnel {

clsStatusBar::~clsStatusBar() {
    // A main window owns the bar it was given; any other bar is ours to remove.
    if (bar_ && !qobject_cast<QMainWindow*>(bar_->parentWidget())) delete bar_.data();
}

bool clsStatusBar::F_CreateStatusBar(QWidget* form, bool blnSizeChg) {
    if (bar_ || !form) return false;
    auto* bar = new QStatusBar(form);
    bar->setObjectName(QStringLiteral("StatusBar101"));
    bar->setSizeGripEnabled(blnSizeChg);
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("StatusBarText"));
    bar->addWidget(label, 1);
    if (auto* window = qobject_cast<QMainWindow*>(form)) window->setStatusBar(bar);
    bar_ = bar;
    text_ = label;
    S_ReSizeStatusBar(form);
    bar->show();
    return true;
}

void clsStatusBar::S_SetTextStatusBar(const QString& strText) {
    if (text_) text_->setText(strText);
}

void clsStatusBar::S_ReSizeStatusBar(QWidget* form) {
    if (!bar_ || !form || qobject_cast<QMainWindow*>(form)) return;
    const int height = bar_->sizeHint().height();
    bar_->setGeometry(0, form->height() - height, form->width(), height);
}

QString clsStatusBar::Text() const { return text_ ? text_->text() : QString(); }
QStatusBar* clsStatusBar::bar() const { return bar_; }

}  // namespace quarnel
