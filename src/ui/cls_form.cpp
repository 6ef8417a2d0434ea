#include "ui/cls_form.h"

#include <QApplication>
#include <QWidget>

namespace quarnel {

bool clsForm::F_SetFormTop(QWidget* window, int intMode) const {
    if (!window || (intMode != 0 && intMode != 1)) return false;
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, intMode == 0);
    window->setGeometry(geometry);
    window->show();
    return true;
}

bool clsForm::F_CheckDispForm(const QString& strFormName) const {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == strFormName) return true;
    return false;
}

}  // namespace quarnel
