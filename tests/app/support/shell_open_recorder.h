#pragma once
// Records what the app would have opened with the desktop's programs, without opening it.
#include <QStringList>

#include "ui/shell_open.h"

namespace quarnel {

class ScopedShellOpenRecorder {
public:
    explicit ScopedShellOpenRecorder(bool succeed = true);
    ~ScopedShellOpenRecorder();
    QStringList opened;

private:
    ShellOpenHook previous_;
};

}  // namespace quarnel
