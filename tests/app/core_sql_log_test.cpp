#include "core_fixture.h"
#include "core/sql_log.h"
#include "util/cp932.h"

using namespace quarnel;
using quarnel::testing::CoreFixture;

namespace {
const QDateTime kWhen(QDate(2003, 1, 5), QTime(9, 4, 7));
const QString kStars(50, QChar('*'));
const QString kDashes(50, QChar('-'));

QByteArray cp932(const QString& text) { return QByteArray::fromStdString(qrnl::cp932::encode(text.toStdString())); }
}  // namespace

TEST(CoreSqlLog, LineBreakRunsCollapseToAQuarterRoundedUp) {
    for (int n = 1; n <= 9; ++n) {
        QString crlfs;
        for (int i = 0; i < n; ++i) crlfs += "\r\n";
        EXPECT_EQ(F_CollapseLineBreaks(crlfs, 2).count("\r\n"), (n + 3) / 4) << n;
    }
    EXPECT_EQ(F_CollapseLineBreaks("a\r\n\r\n\r\nb", 1), "a\r\n\r\nb");
}

TEST(CoreSqlLog, TraceEntryIsBuiltLineByLine) {
    struct Case {
        const char* sql;
        const char* sqlLines;  // what stands between the dashes and the closing stars
    };
    const Case cases[] = {
        {"SELECT 1", "SELECT 1\r\n"},
        {"SELECT *\r\n\r\nFROM T", "SELECT *\r\nFROM T\r\n"},                      // one empty line vanishes
        {"A\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nB", "A\r\n\r\nB\r\n"},                  // eight breaks keep two
        {"SELECT 1\r\n", "SELECT 1\r\n"},                                           // merges with the line end
    };
    for (const auto& c : cases) {
        const QString expected = kStars + "\r\n実行日時　2003/01/05 09:04:07\r\n実行場所　メイン画面\r\n" + kDashes +
                                 "\r\n" + c.sqlLines + kStars + "\r\n";
        EXPECT_EQ(F_TraceEntry(c.sql, "メイン画面", kWhen), expected) << c.sql;
    }
}

TEST(CoreSqlLog, DatabasePasswordsNeverReachTheTrace) {
    struct Case {
        const char* sql;
        const char* traced;
    };
    const Case cases[] = {
        {"ALTER DATABASE PASSWORD newpw oldpw", "ALTER DATABASE PASSWORD ******** ********"},
        {"alter database password [new pw] NULL;", "alter database password ******** ********;"},
        {"ALTER DATABASE PASSWORD\r\nsecret", "ALTER DATABASE PASSWORD\r\n********"},
        {"ALTER TABLE T ADD COLUMN PASSWORD TEXT", "ALTER TABLE T ADD COLUMN PASSWORD TEXT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(F_MaskPasswords(c.sql), c.traced) << c.sql;
        EXPECT_FALSE(F_TraceEntry(c.sql, "SQL文実行画面", kWhen).contains("pw")) << c.sql;
    }
}

TEST(CoreSqlLog, ErrorEntryCollapsesOnce) {
    const QString expected = kStars + "\r\nエラー日時　2003/01/05 09:04:07\r\nエラー番号　-2147217900\r\nエラー内容　\r\n" +
                             kDashes + "\r\n構文エラー\r\n\r\nです\r\n" + kDashes + "\r\n";
    EXPECT_EQ(F_ErrorLogEntry("-2147217900", "構文エラー\r\n\r\n\r\n\r\nです", kWhen), expected);
}

using CoreSqlLogFile = CoreFixture;

TEST_F(CoreSqlLogFile, TracingOffTouchesNothing) {
    state().gDBName = "sales";
    state().gPathC = state().gAppPath;
    S_WriteTraceAt("SELECT 1", "メイン画面", kWhen);
    S_WriteErrorLogAt("1", "x", kWhen);
    EXPECT_FALSE(QFileInfo::exists(path("sales")));
}

TEST_F(CoreSqlLogFile, EntriesOfADayShareAFileSeparatedByAnEmptyLine) {
    state().gOptTrace = true;
    state().gDBName = "a.b";
    QDir().mkdir(path("logs"));
    state().gPathC = path("logs/");
    S_WriteTraceAt("DELETE FROM T", "データ編集画面", kWhen);
    S_WriteErrorLogAt("3", "失敗～", kWhen.addSecs(1));
    S_WriteTraceAt("SELECT 2", "SQL文実行画面", kWhen.addDays(1));

    const QByteArray first = readAll(path("logs/a.b/SQLA20030105.log"));
    const QDateTime second = kWhen.addSecs(1);
    EXPECT_EQ(first, cp932(F_TraceEntry("DELETE FROM T", "データ編集画面", kWhen) + "\r\n" +
                           F_ErrorLogEntry("3", "失敗～", second) + "\r\n"));
    EXPECT_EQ(readAll(path("logs/a.b/SQLA20030106.log")),
              cp932(F_TraceEntry("SELECT 2", "SQL文実行画面", kWhen.addDays(1)) + "\r\n"));
    EXPECT_TRUE(first.contains("\x81\x60"));  // ～ in Windows' code
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CoreSqlLogFile, AMissingTraceFolderFallsBackToTheProgramFolderQuietly) {
    state().gOptTrace = true;
    state().gDBName = "sales";
    state().gPathC = path("deleted/");
    S_WriteTraceAt("SELECT 1", "メイン画面", kWhen);
    EXPECT_FALSE(readAll(path("sales/SQLA20030105.log")).isEmpty());
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CoreSqlLogFile, WithoutAnyFolderItWarnsAndWritesNothing) {
    state().gOptTrace = true;
    state().gDBName = "sales";
    state().gPathC = path("deleted/");
    state().gAppPath = path("gone/");
    S_WriteErrorLogAt("1", "x", kWhen);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Trace ファイル出力先フォルダ[" + path("gone/") +
                                           "]が見つかりません。\r\nオプション画面で設定を見直して下さい！");
    EXPECT_EQ(messages->shown[0].title, "Quarnel for Access");
    EXPECT_FALSE(QFileInfo::exists(path("gone")));
}

TEST_F(CoreSqlLogFile, AnUnwritableLogIsSwallowed) {
    state().gOptTrace = true;
    state().gDBName = "sales";
    state().gPathC = state().gAppPath;
    QDir().mkdir(path("sales"));
    writeAll(path("sales/SQLA20030105.log"), "old");
    QFile::setPermissions(path("sales/SQLA20030105.log"), QFileDevice::ReadOwner);
    S_WriteTraceAt("SELECT 1", "メイン画面", kWhen);
    EXPECT_EQ(readAll(path("sales/SQLA20030105.log")), "old");
    EXPECT_TRUE(messages->shown.empty());
}
