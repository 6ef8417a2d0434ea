#include <QApplication>
#include <QTimer>

#include <cstdio>

#include "app/command_line.h"
#include "app/pending_main_screen.h"
#include "core/frm_login.h"
#include "core/screen_navigator.h"
#include "core/secret_store.h"
#include "core/single_instance.h"

#ifndef QRNL_VERSION
#define QRNL_VERSION "0.1"
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Message boxes shown before the program's title is set carry this name.
    QApplication::setApplicationName(QStringLiteral("Quarnel"));
    QApplication::setApplicationVersion(QStringLiteral(QRNL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quarnel-access"));

    QString error;
    const auto request = quarnel::ParseCommandLine(QApplication::arguments(), &error);
    quarnel::HidePasswordArgument(argc, argv);
    if (!request) {
        if (!error.isEmpty()) std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return error.isEmpty() || error.startsWith(QLatin1String("Usage")) ? 0 : 2;
    }

    quarnel::SecretStore::install(quarnel::CreateDesktopSecretStore());
    quarnel::SingleInstance singleInstance;
    quarnel::frmLogin login;
    login.setSingleInstance(&singleInstance);
    if (!login.S_Load()) return 0;
    if (!quarnel::ScreenNavigator::hasMainScreenFactory())
        quarnel::ScreenNavigator::setMainScreenFactory(quarnel::CreatePendingMainScreen);
    QObject::connect(&login, &quarnel::frmLogin::unloaded, &app, &QCoreApplication::quit);
    login.show();
    if (!request->mdbPath.isEmpty()) {
        const quarnel::StartRequest start = *request;
        QTimer::singleShot(0, &login, [&login, start] { login.S_OpenPath(start.mdbPath, start.password); });
    }
    return app.exec();
}
