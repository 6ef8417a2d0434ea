#include "core/window_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/app_state.h"
#include "core/frame_placement.h"
#include "core/settings.h"
#include "util/window_position.h"

namespace quarnel {

WindowKeys mainScreenKeys() { return {QStringLiteral("MAIN"), true, 8820, 5970}; }
WindowKeys sqlScreenKeys() { return {QStringLiteral("EXE_SQL"), true, 10995, 7050}; }
WindowKeys searchScreenKeys() { return {QStringLiteral("MASTER_A"), true, 11025, 6990}; }
WindowKeys loginScreenKeys() { return {QStringLiteral("LOGIN"), false, 0, 0}; }
WindowKeys recordEditorKeys() { return {QStringLiteral("MASTER_B"), false, 0, 0}; }

namespace {

const QString kSection = QStringLiteral("Position");

QScreen* screenOf(const QWidget* window) {
    QScreen* screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

QString readKey(const WindowKeys& keys, const char* suffix) {
    return F_IniGet(kSection, keys.prefix + suffix, QStringLiteral("-1"), appState().gIniPath);
}

void writeKey(const WindowKeys& keys, const char* suffix, long value) {
    F_IniPut(kSection, keys.prefix + suffix, QString::number(value), appState().gIniPath);
}

}  // namespace

void S_RestoreWindowPosition(QWidget* window, const WindowKeys& keys) {
    QScreen* screen = screenOf(window);
    if (!screen) return;
    const double dpi = screen->logicalDotsPerInch();
    const QRect area = screen->geometry();
    const qrnl::TwipsSize screenSize{qrnl::F_PixelsToTwips(area.width(), dpi), qrnl::F_PixelsToTwips(area.height(), dpi)};
    const qrnl::TwipsSize designed{qrnl::F_PixelsToTwips(window->width(), dpi),
                                   qrnl::F_PixelsToTwips(window->height(), dpi)};
    const qrnl::TwipsSize defaultSize = keys.keepsSize ? qrnl::TwipsSize{keys.defaultWidthTwips, keys.defaultHeightTwips}
                                                       : designed;

    qrnl::StoredPosition stored;
    const bool save = appState().gOptSavePos;
    if (save) {
        stored.left = readKey(keys, "_LEFT").toStdString();
        stored.top = readKey(keys, "_TOP").toStdString();
        if (keys.keepsSize) {
            stored.width = readKey(keys, "_WIDTH").toStdString();
            stored.height = readKey(keys, "_HEIGHT").toStdString();
        }
    }
    const qrnl::TwipsRect rect = qrnl::F_PlaceWindow(save, stored, screenSize, designed, defaultSize);
    window->resize(qrnl::F_TwipsToPixels(rect.width, dpi), qrnl::F_TwipsToPixels(rect.height, dpi));
    // The stored position is the frame's (S_SaveWindowPosition writes the frame's).
    S_PlaceFrameAt(window, QPoint(area.left() + qrnl::F_TwipsToPixels(rect.left, dpi),
                                  area.top() + qrnl::F_TwipsToPixels(rect.top, dpi)));
}

void S_SaveWindowPosition(const QWidget* window, const WindowKeys& keys) {
    if (!appState().gOptSavePos || window->isMinimized()) return;
    QScreen* screen = screenOf(window);
    if (!screen) return;
    const double dpi = screen->logicalDotsPerInch();
    const QRect area = screen->geometry();
    const QRect frame = window->frameGeometry();
    writeKey(keys, "_LEFT", qrnl::F_PixelsToTwips(frame.left() - area.left(), dpi));
    writeKey(keys, "_TOP", qrnl::F_PixelsToTwips(frame.top() - area.top(), dpi));
    if (keys.keepsSize) {
        writeKey(keys, "_WIDTH", qrnl::F_PixelsToTwips(window->width(), dpi));
        writeKey(keys, "_HEIGHT", qrnl::F_PixelsToTwips(window->height(), dpi));
    }
}

}  // namespace quarnel
