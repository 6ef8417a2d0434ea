#include "ui/cls_form.h"

#include <QApplication>
#include <QWidget>

namespace quarnel {

bool clsForm::F_SetFormTop(QWidget* window, int intMode) const {
    if (!window || (intMode != 0 && intMode != 1)) return false;
    // Changing the flag hides the window; it comes back where its frame was. The frame's place,
    // not the client area's: a window never shown yet would otherwise open with its title bar
    // above the top of the screen.
    const QPoint place = window->pos();
    const QSize size = window->size();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, intMode == 0);
    window->resize(size);
    window->move(place);
    window->show();
    return true;
}

bool clsForm::F_CheckDispForm(const QString& strFormName) const {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == strFormName) return true;
    return false;
}

}  // namespace quarnel
