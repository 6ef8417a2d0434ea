#pragma once
// Window services for the screens: keep a window on top, and ask whether a screen is loaded.
#include <QString>

class QWidget;

namespace quarnel {

class clsForm {
public:
    // 0 keeps the window above the others, 1 takes that away; the window is shown either way.
    // Any other mode changes nothing and gives false.
    bool F_SetFormTop(QWidget* window, int intMode) const;
    // True when a loaded (possibly hidden) screen has exactly this object name.
    bool F_CheckDispForm(const QString& strFormName) const;
};

}  // namespace quarnel
