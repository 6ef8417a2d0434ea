#include <QApplication>
#include <QTimer>

#include <cstdio>

#include "app/command_line.h"
#include "browser/frm_main.h"
#include "connect/frm_login.h"
#include "core/screen_navigator.h"
#include "core/secret_store.h"
#include "core/single_instance.h"
#include "ui/product_icon.h"
#include "ui/qt_translations.h"

#ifndef QRNL_VERSION
#define QRNL_VERSION "0.1"
#endif

int main(int argc, char** argv) {
    // The command line is read before any window system is needed, so --help works anywhere.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QString message;
    const auto request = quarnel::ParseCommandLine(arguments, &message);
    quarnel::HidePasswordArgument(argc, argv);
    if (!request) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return message.isEmpty() ? 0 : 2;
    }
    if (request->helpOnly) {
        std::printf("%s\n", message.toLocal8Bit().constData());
        return 0;
    }

    QApplication app(argc, argv);
    // Message boxes shown before the program's title is set carry this name.
    QApplication::setApplicationName(QStringLiteral("Quarnel"));
    QApplication::setApplicationVersion(QStringLiteral(QRNL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quarnel-access"));
    QApplication::setWindowIcon(quarnel::F_ProductIcon());
    quarnel::S_LoadQtTranslations();

    quarnel::SecretStore::install(quarnel::CreateDesktopSecretStore());
    quarnel::SingleInstance singleInstance;
    quarnel::frmLogin login;
    login.setSingleInstance(&singleInstance);
    if (!login.S_Load()) return 0;
    quarnel::RegisterMainScreen();
    QObject::connect(&login, &quarnel::frmLogin::unloaded, &app, &QCoreApplication::quit);
    login.show();
    if (!request->mdbPath.isEmpty()) {
        const quarnel::StartRequest start = *request;
        QTimer::singleShot(0, &login, [&login, start] { login.S_OpenPath(start.mdbPath, start.password); });
    }
    return app.exec();
}
