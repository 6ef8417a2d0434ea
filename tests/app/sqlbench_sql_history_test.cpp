// The SQL history: its file format, the move-to-top rule and the limit of twenty entries.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/app_state.h"
#include "sqlbench/sql_history.h"

using namespace quarnel;

namespace {

struct HistoryFixture {
    QTemporaryDir dir;
    HistoryFixture() {
        S_ResetAppState();
        appState().gHistoryPath = dir.path() + "/History.dat";
    }
    ~HistoryFixture() { S_ResetAppState(); }
    void writeFile(const QByteArray& bytes) const {
        QFile file(appState().gHistoryPath);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    QByteArray readFile() const {
        QFile file(appState().gHistoryPath);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    static QStringList entries() {
        return appState().gSQLHistory.mid(0, appState().gSQLHistoryCount + 1);
    }
};

}  // namespace

TEST(SqlHistory, LoadSplitsAtTheSeparatorAndStopsAtABlankPiece) {
    const struct {
        const char* file;
        QStringList expected;
    } cases[] = {
        {"A\r\n[NEXT HISTORY]\r\nB\r\nC\r\n[NEXT HISTORY]\r\n\r\n", {"A", "B\r\nC"}},
        {"A\r\n[NEXT HISTORY]\r\n \r\n\r\n[NEXT HISTORY]\r\nB\r\n[NEXT HISTORY]\r\n", {"A"}},
        {"only one", {"only one"}},
        {"  \r\n ", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        HistoryFixture f;
        f.writeFile(c.file);
        S_LoadSQLHistory();
        EXPECT_EQ(HistoryFixture::entries(), c.expected) << c.file;
    }
}

TEST(SqlHistory, MissingFileLeavesTheHistoryEmpty) {
    HistoryFixture f;
    appState().gSQLHistoryCount = 3;
    S_LoadSQLHistory();
    EXPECT_EQ(appState().gSQLHistoryCount, -1);
}

TEST(SqlHistory, LoadTakesAtMostTwentyEntriesReadInCodePage932) {
    HistoryFixture f;
    QByteArray file;
    for (int i = 0; i < 25; ++i) file += "SELECT " + QByteArray::number(i) + "\r\n[NEXT HISTORY]\r\n";
    file.prepend("SELECT '\x93\xfa\x96\x7b'\r\n[NEXT HISTORY]\r\n");  // 日本 in code page 932
    f.writeFile(file);
    S_LoadSQLHistory();
    EXPECT_EQ(appState().gSQLHistoryCount, 19);
    EXPECT_EQ(appState().gSQLHistory[0], "SELECT '日本'");
    EXPECT_EQ(appState().gSQLHistory[19], "SELECT 18");
}

TEST(SqlHistory, AddPutsNewStatementsFirstAndMovesRepeatsUp) {
    HistoryFixture f;
    S_LoadSQLHistory();
    S_AddSQLHistory("A");
    S_AddSQLHistory("B");
    S_AddSQLHistory("C");
    EXPECT_EQ(HistoryFixture::entries(), QStringList({"C", "B", "A"}));
    S_AddSQLHistory("  a  ");  // equal to A ignoring case and outer blanks: moves up as typed now
    EXPECT_EQ(HistoryFixture::entries(), QStringList({"  a  ", "C", "B"}));
    EXPECT_EQ(F_FindSQLHistory("select\r\n1"), -1);
    S_AddSQLHistory("SELECT 1");
    EXPECT_EQ(F_FindSQLHistory("select\r\n1"), 0);
    EXPECT_EQ(F_FindSQLHistory("b"), 3);
}

TEST(SqlHistory, TwentyEntriesAtMostTheOldestIsLost) {
    HistoryFixture f;
    S_LoadSQLHistory();
    for (int i = 0; i < 21; ++i) S_AddSQLHistory("S" + QString::number(i));
    EXPECT_EQ(appState().gSQLHistoryCount, 19);
    EXPECT_EQ(appState().gSQLHistory[0], "S20");
    EXPECT_EQ(appState().gSQLHistory[19], "S1");
    EXPECT_EQ(F_FindSQLHistory("S0"), -1);
}

TEST(SqlHistory, SaveWritesTheFileFormatAndReadsBack) {
    HistoryFixture f;
    S_LoadSQLHistory();
    S_AddSQLHistory("B\r\n\r\n\r\n\r\nFROM T");
    S_AddSQLHistory("A");
    S_SaveSQLHistory();
    EXPECT_EQ(f.readFile(), QByteArray("A\r\n[NEXT HISTORY]\r\nB\r\nFROM T\r\n[NEXT HISTORY]\r\n\r\n"));
    S_LoadSQLHistory();
    EXPECT_EQ(HistoryFixture::entries(), QStringList({"A", "B\r\nFROM T"}));
}

TEST(SqlHistory, EmptyHistoryKeepsTheFile) {
    HistoryFixture f;
    f.writeFile("kept");
    appState().gSQLHistoryCount = -1;
    S_SaveSQLHistory();
    EXPECT_EQ(f.readFile(), QByteArray("kept"));
}
