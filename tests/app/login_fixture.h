#pragma once
// A connection screen loaded over a fresh settings folder, with every box, secret and shell
// opening answered by test doubles.
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include "app/support/scripted_messages.h"
#include "app/support/session_secrets.h"
#include "app/support/shell_open_recorder.h"
#include "connect/frm_login.h"
#include "core/app_state.h"
#include "core/screen_navigator.h"
#include "core/settings.h"

namespace quarnel::testing {

inline QString testDataDir() {
    const char* env = std::getenv("QRNL_TESTDATA");
    return env ? QString::fromLocal8Bit(env) : QStringLiteral(QRNL_SOURCE_DIR "/../shared/testdata");
}

// A copy of a test database in `folder` under `name`; empty when the test data is missing.
inline QString copyTestDatabase(const QString& relative, const QString& folder, const QString& name) {
    const QString source = testDataDir() + QStringLiteral("/mdb/") + relative;
    const QString target = folder + QLatin1Char('/') + name;
    if (!QFile::exists(source) || !QFile::copy(source, target)) return QString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

struct LoginFixture {
    QTemporaryDir appDir;
    QTemporaryDir dataDir;
    ScopedScriptedMessages messages;
    ScopedSessionSecrets secrets;
    ScopedShellOpenRecorder shell;
    std::unique_ptr<frmLogin> login;
    int mainScreensMade = 0;

    LoginFixture() {
        qputenv("QRNL_APP_DIR", appDir.path().toLocal8Bit());
        S_ResetAppState();
        S_InitAppState();
        ScreenNavigator::setMainScreenFactory([this](QWidget*) {
            ++mainScreensMade;
            return new QWidget();
        });
    }
    ~LoginFixture() {
        if (QWidget* main = ScreenNavigator::mainScreen()) delete main;
        login.reset();
        ScreenNavigator::setMainScreenFactory({});
        S_ResetAppState();
        qunsetenv("QRNL_APP_DIR");
    }

    QString ini(const QString& section, const QString& key) const {
        return F_IniGet(section, key, QStringLiteral("<none>"), appState().gIniPath);
    }
    void putIni(const QString& section, const QString& key, const QString& value) const {
        F_IniPut(section, key, value, appState().gIniPath);
    }
    frmLogin& load() {
        login = std::make_unique<frmLogin>();
        login->S_Load();
        return *login;
    }
    template <typename T>
    T* control(const char* name) const {
        return login->findChild<T*>(QString::fromLatin1(name));
    }
};

}  // namespace quarnel::testing
