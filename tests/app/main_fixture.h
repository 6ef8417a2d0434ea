#pragma once
// A fresh settings folder and an open connection to a copy of a test database, with every box
// answered by the scripted message service.
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "app/support/scripted_messages.h"
#include "core/app_state.h"
#include "jet/ado/connection.h"
#include "jet/ado/connection_string.h"

namespace quarnel::testing {

inline QString mainTestDataDir() {
    const char* env = std::getenv("QRNL_TESTDATA");
    return env ? QString::fromLocal8Bit(env) : QStringLiteral(QRNL_SOURCE_DIR "/../shared/testdata");
}

struct ConnectedFixture {
    QTemporaryDir appDir;
    QTemporaryDir dataDir;
    ScopedScriptedMessages messages;
    QString mdbPath;

    ConnectedFixture() {
        qputenv("QRNL_APP_DIR", appDir.path().toLocal8Bit());
        S_ResetAppState();
        S_InitAppState();
    }
    ~ConnectedFixture() {
        S_ResetAppState();
        qunsetenv("QRNL_APP_DIR");
    }

    // Copies mdb/<relative> and connects to the copy as the connection screen would; false when
    // the test data is missing or the connection fails.
    bool connect(const QString& relative, bool access97 = false) {
        const QString source = mainTestDataDir() + QStringLiteral("/mdb/") + relative;
        const QString name = relative.section(QLatin1Char('/'), -1);
        mdbPath = dataDir.path() + QLatin1Char('/') + name;
        if (!QFile::exists(source) || !QFile::copy(source, mdbPath)) return false;
        QFile::setPermissions(mdbPath, QFile::ReadOwner | QFile::WriteOwner);
        AppState& s = appState();
        s.gMDBPath = mdbPath;
        s.gDBName = name.left(name.size() - 4);
        s.gHistoryPath = s.gAppPath + s.gDBName + QStringLiteral(".dat");
        s.gAccessVersion = access97 ? 97 : 2000;
        jet::ado::ConnectionSettings settings;
        settings.provider = access97 ? jet::ado::Provider::Jet351 : jet::ado::Provider::Jet40;
        settings.dataSource = mdbPath.toStdString();
        s.gConnectString = QString::fromStdString(jet::ado::buildConnectionString(settings));
        s.gConn = std::make_shared<jet::ado::Connection>();
        return static_cast<bool>(s.gConn->Open(s.gConnectString.toStdString()));
    }
};

#define QRNL_CONNECT_OR_SKIP(fixture, relative) \
    if (!(fixture).connect(QStringLiteral(relative))) GTEST_SKIP() << "test database missing: " << (relative)

}  // namespace quarnel::testing
