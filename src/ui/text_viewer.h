#pragma once
// The help texts (code page 932) shown in a window of our own, for desktops that have no program
// for text files.
#include <QString>

class QWidget;

namespace quarnel {

// Opens `path` with the desktop's program for it; when there is none, shows it in our own viewer.
// False (after saying so) when neither could show it.
bool S_OpenTextFile(QWidget* parent, const QString& path, const QString& title);

// Our own viewer: a window with the file's text, read only. False when the file cannot be read.
bool S_ShowTextFile(QWidget* parent, const QString& path);

}  // namespace quarnel
