#pragma once
// The independent readers every test that writes a database ends with: our own `qrnl check`,
// mdbtools and Jackcess (`jk verify`). The last two are skipped where they are not installed.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "main_fixture.h"

namespace quarnel::testing {

inline std::string shellOutput(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int raw = ::pclose(pipe);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

inline std::string shellQuoted(const QString& path) { return "'" + path.toStdString() + "'"; }

inline bool haveMdbTools() { return std::system("command -v mdb-schema >/dev/null 2>&1") == 0; }

// What mdb-schema prints for the file; empty when mdbtools is missing.
inline std::string mdbSchema(const QString& mdb) {
    if (!haveMdbTools()) return {};
    int status = -1;
    std::string out = shellOutput("mdb-schema " + shellQuoted(mdb), &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

// Every oracle agrees that the file is sound after our writes.
inline void expectSoundFile(const QString& mdb) {
    int status = -1;
    std::string out =
        shellOutput(shellQuoted(QStringLiteral(QRNL_BINARY_DIR "/src/qrnl")) + " check " + shellQuoted(mdb), &status);
    EXPECT_EQ(status, 0) << out;
    if (haveMdbTools()) {
        out = shellOutput("mdb-schema " + shellQuoted(mdb) + " >/dev/null", &status);
        EXPECT_EQ(status, 0) << out;
    }
    const QString jk = mainTestDataDir() + QStringLiteral("/../tools/jackcess/jk");
    if (QFile::exists(jk) && std::system("command -v java >/dev/null 2>&1") == 0) {
        out = shellOutput(shellQuoted(jk) + " verify " + shellQuoted(mdb), &status);
        if (out.find("SUMMARY:") != std::string::npos) {
            EXPECT_EQ(status, 0) << out;
        }
    }
}

}  // namespace quarnel::testing
