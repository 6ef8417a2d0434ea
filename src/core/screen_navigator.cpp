#include "core/screen_navigator.h"

namespace quarnel {

namespace {
ScreenNavigator::MainScreenFactory& factory() {
    static ScreenNavigator::MainScreenFactory f;
    return f;
}
QPointer<QWidget>& current() {
    static QPointer<QWidget> w;
    return w;
}
}  // namespace

void ScreenNavigator::setMainScreenFactory(MainScreenFactory f) { factory() = std::move(f); }
bool ScreenNavigator::hasMainScreenFactory() { return static_cast<bool>(factory()); }
QWidget* ScreenNavigator::mainScreen() { return current(); }

QWidget* ScreenNavigator::showMainScreen(QWidget* loginScreen) {
    if (!factory()) return nullptr;
    if (QWidget* old = current()) {
        old->disconnect(loginScreen);
        delete old;
    }
    QWidget* screen = factory()(loginScreen);
    if (!screen) return nullptr;
    current() = screen;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> login(loginScreen);
    QObject::connect(screen, &QObject::destroyed, loginScreen, [login] {
        if (login) login->show();
    });
    screen->show();
    loginScreen->hide();
    return screen;
}

}  // namespace quarnel
