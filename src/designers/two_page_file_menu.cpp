#include "designers/two_page_file_menu.h"

#include <QKeySequence>
#include <QMenuBar>

#include "ui/named_action.h"

namespace quarnel {

TwoPageFileMenu addTwoPageFileMenu(QMainWindow* window, ExitSeparator exitSeparator) {
    QMenu* file = window->menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    TwoPageFileMenu menu;
    menu.move[0] = addNamedAction(file, QStringLiteral("mnuFileMove_0"), QStringLiteral("次へ(&N)"));
    menu.move[1] = addNamedAction(file, QStringLiteral("mnuFileMove_1"), QStringLiteral("前へ(&B)"));
    file->addSeparator();
    menu.exe[0] = addNamedAction(file, QStringLiteral("mnuFileExe_0"), QStringLiteral("作成開始"));
    menu.exe[0]->setShortcut(QKeySequence(Qt::Key_F8));
    menu.exe[1] = addNamedAction(file, QStringLiteral("mnuFileExe_1"), QStringLiteral("SQL表示(&D)"));
    if (exitSeparator == ExitSeparator::Before) file->addSeparator();
    menu.exit = addNamedAction(file, QStringLiteral("mnuFileExit"), QStringLiteral("終了(&X)"));
    QObject::connect(menu.exit, &QAction::triggered, window, &QWidget::close);
    return menu;
}

}  // namespace quarnel
