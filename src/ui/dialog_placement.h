#pragma once
// Where the app's own dialogs open and how wide they are at least.
class QDialog;
class QMessageBox;
class QWidget;

namespace quarnel {

// Centres `dialog` on its parent when the parent is on screen, else on the screen under the
// mouse. A dialog raised before any window is shown otherwise lands in the screen's corner.
void S_CentreDialog(QDialog& dialog, QWidget* parent);

// Widens a message box so its whole title shows: the box sizes itself to its text alone, and
// the window manager shortens a longer title in the middle.
void S_FitTitle(QMessageBox& box);

}  // namespace quarnel
