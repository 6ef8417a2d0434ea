#include "app/pending_main_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_state.h"

namespace quarnel {

QWidget* CreatePendingMainScreen(QWidget*) {
    auto* screen = new QWidget(nullptr, Qt::Window);
    screen->setObjectName(QStringLiteral("frmMain"));
    screen->setWindowTitle(appState().gAppTitle + QStringLiteral(" - ") + appState().gDBName);
    auto* layout = new QVBoxLayout(screen);
    auto* text = new QLabel(QStringLiteral("接続しました：%1\n\nメイン画面はまだ用意されていません。").arg(appState().gMDBPath),
                            screen);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("閉じる"), screen);
    layout->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, screen, &QWidget::close);
    // Closing the main screen ends the connection.
    QObject::connect(screen, &QObject::destroyed, [] { appState().gConn.reset(); });
    return screen;
}

}  // namespace quarnel
