#include "ui/dialog_placement.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

namespace quarnel {

void S_CentreDialog(QDialog& dialog, QWidget* parent) {
    dialog.adjustSize();
    QRect area;
    if (parent && parent->isVisible()) {
        area = parent->window()->frameGeometry();
    } else {
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        area = screen->availableGeometry();
    }
    QRect placed(QPoint(0, 0), dialog.size());
    placed.moveCenter(area.center());
    dialog.move(placed.topLeft());
}

void S_FitTitle(QMessageBox& box) {
    const QString title = box.windowTitle();
    if (title.isEmpty()) return;
    // The title bar's font is the window manager's; the application's bold font is close to it.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // Room for the window's icon and its close, maximise and minimise buttons.
    const int buttons = 4 * (box.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8);
    const int wanted = QFontMetrics(font).horizontalAdvance(title) + buttons;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(std::max(wanted, 0), 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace quarnel
