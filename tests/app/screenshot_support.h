#pragma once
// Shared by the tests that render screens to PNG files for the documentation. They run only when
// QRNL_SCREENSHOT_DIR names a folder.
#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace quarnel::testing {

// The folder for screenshots, made when missing; empty when none was asked for.
inline QString screenshotFolder() {
    const QString target = qEnvironmentVariable("QRNL_SCREENSHOT_DIR");
    if (!target.isEmpty()) QDir().mkpath(target);
    return target;
}

// Shows the window, lets it lay itself out and saves what it draws.
inline bool grabTo(QWidget& w, const QString& path) {
    w.show();
    QApplication::processEvents();
    return w.grab().save(path);
}

}  // namespace quarnel::testing

#define QRNL_SCREENSHOT_FOLDER_OR_SKIP(target)                  \
    const QString target = quarnel::testing::screenshotFolder(); \
    if (target.isEmpty()) GTEST_SKIP() << "set QRNL_SCREENSHOT_DIR to write screenshots"
