#pragma once
// Opening files and addresses with the desktop's own programs. Everything goes through one
// replaceable hook so tests can see what would have been opened, without opening it.
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace quarnel {

using ShellOpenHook = std::function<bool(const QUrl&)>;

// Replaces the hook (default: QDesktopServices::openUrl); returns the previous one.
ShellOpenHook InstallShellOpenHook(ShellOpenHook hook);
bool ShellOpen(const QUrl& url);

// Opens a local file with the desktop's program for it (the text editor for .txt files).
bool OpenFileWithDesktop(const QString& path);

class clsFileExe {
public:
    // An address or a "mailto:" link; an empty text on success, else the reason as a text.
    QString F_OpenBrowser(QWidget* frmHwnd, const QString& strURL) const;
};

// The shell's error texts by the shell's result numbers; results above 32 are success.
QString ShellErrorText(long result);

}  // namespace quarnel
