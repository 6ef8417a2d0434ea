#pragma once
// A fresh AppState whose program folder is a temporary one, with scripted message boxes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/support/scripted_messages.h"
#include "core/app_state.h"

#include <ostream>

// Texts in failure messages as text, not as arrays of code units.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace quarnel::testing {

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previousAppDir = qgetenv("QRNL_APP_DIR");
        qputenv("QRNL_APP_DIR", dir.path().toUtf8());
        S_ResetAppState();
        S_InitAppState();
    }
    void TearDown() override {
        S_ResetAppState();
        if (previousAppDir.isEmpty()) qunsetenv("QRNL_APP_DIR");
        else qputenv("QRNL_APP_DIR", previousAppDir);
    }

    AppState& state() { return appState(); }
    QString path(const QString& name) const { return dir.path() + "/" + name; }

    static QByteArray readAll(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeAll(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QByteArray previousAppDir;
    ScopedScriptedMessages messages;
};

}  // namespace quarnel::testing
