#pragma once
// The window-position rule applied to a screen: centred at its designed size, or placed where the
// settings file's Position keys left it when saving positions is on. Keys are the screen's prefix
// followed by _LEFT, _TOP and, for screens that keep their size, _WIDTH and _HEIGHT.
#include <QString>

class QWidget;

namespace quarnel {

struct WindowKeys {
    QString prefix;         // "LOGIN", "MAIN", "EXE_SQL", "MASTER_A", "MASTER_B"
    bool keepsSize = false;
    int defaultWidthTwips = 0;   // used when a stored size is not above 0
    int defaultHeightTwips = 0;
};

// The main screen, SQL execution screen and data search screen keep their size; these are their
// default sizes in twips.
WindowKeys mainScreenKeys();
WindowKeys sqlScreenKeys();
WindowKeys searchScreenKeys();
WindowKeys loginScreenKeys();
WindowKeys recordEditorKeys();

// At load: places (and for size-keeping screens sizes) the window.
void S_RestoreWindowPosition(QWidget* window, const WindowKeys& keys);

// At unload: writes the position (and size) when saving is on and the window is not minimised.
void S_SaveWindowPosition(const QWidget* window, const WindowKeys& keys);

}  // namespace quarnel
