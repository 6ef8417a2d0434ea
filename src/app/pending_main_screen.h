#pragma once
// Stands in for the main screen until it is part of the app: it says which database is open and
// gives the connection screen back when closed.
#include <QWidget>

namespace quarnel {

QWidget* CreatePendingMainScreen(QWidget* loginScreen);

}  // namespace quarnel
