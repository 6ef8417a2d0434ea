#pragma once
// Hands the connection screen over to the main screen once a database is open. The main screen
// registers its factory here; it is shown while the connection screen hides, and the connection
// screen comes back when the main screen is destroyed.
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quarnel {

class ScreenNavigator {
public:
    using MainScreenFactory = std::function<QWidget*(QWidget* loginScreen)>;

    static void setMainScreenFactory(MainScreenFactory factory);
    static bool hasMainScreenFactory();
    // Discards an earlier main screen, makes and shows a new one and hides the connection screen.
    // Null (and nothing hidden) when no main screen is registered.
    static QWidget* showMainScreen(QWidget* loginScreen);
    static QWidget* mainScreen();
};

}  // namespace quarnel
