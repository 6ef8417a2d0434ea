#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/support/scripted_messages.h"
#include "app/support/shell_open_recorder.h"
#include "ui/file_dialogs.h"

using namespace quarnel;

TEST(FileDialogs, FilterPairsBecomeQtFilters) {
    static const char nulSeparated[] = "SQL(*.sql)\0*.sql\0すべて\0*.*\0\0";
    struct Case {
        QString pairs;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("CSVファイル(*.csv)|*.csv|"), QStringLiteral("CSVファイル (*.csv)")},
        {QString::fromUtf8(nulSeparated, sizeof(nulSeparated) - 1), QStringLiteral("SQL (*.sql);;すべて (*.*)")},
        {QStringLiteral("テキスト|*.txt;*.csv|"), QStringLiteral("テキスト (*.txt *.csv)")},
    };
    for (const Case& c : cases) EXPECT_EQ(QtFilterFromPairs(c.pairs), c.expected);
}

TEST(FileDialogs, AnswersGoThroughTheMessageService) {
    ScopedScriptedMessages messages;
    messages->files = {QStringLiteral("/tmp/out"), QStringLiteral("/tmp/out.csv"), QStringLiteral("/tmp/in.csv"),
                       QStringLiteral("/tmp/folder/")};
    EXPECT_EQ(F_GetFileDialog(false, nullptr, "CSV|*.csv|", "/tmp", "保存", "csv", false), "/tmp/out.csv");
    EXPECT_EQ(F_GetFileDialog(false, nullptr, "CSV|*.csv|", "/tmp", "保存", "csv", false), "/tmp/out.csv");
    EXPECT_EQ(F_GetFileDialog(true, nullptr, "CSV|*.csv|", "/tmp", "開く", "", false), "/tmp/in.csv");
    EXPECT_EQ(F_GetFolder(nullptr, "フォルダを選択してください", ""), "/tmp/folder");
    EXPECT_EQ(F_GetFileDialog(true, nullptr, "", "", "開く", "", false), "");  // cancelled
    EXPECT_EQ(F_GetFolder(nullptr, "x", ""), "");
    EXPECT_EQ(messages->prompts,
              (QStringList{"保存", "保存", "開く", "フォルダを選択してください", "開く", "x"}));
}

TEST(ShellOpen, BrowserResultsAndErrorTexts) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("a.txt");
    QFile(existing).open(QIODevice::WriteOnly);
    {
        ScopedShellOpenRecorder shell;
        EXPECT_EQ(clsFileExe().F_OpenBrowser(nullptr, "mailto:someone@example.org"), "");
        EXPECT_EQ(clsFileExe().F_OpenBrowser(nullptr, "https://example.org/"), "");
        EXPECT_EQ(clsFileExe().F_OpenBrowser(nullptr, dir.filePath("missing.txt")), "ファイルが見つかりません！");
        EXPECT_TRUE(OpenFileWithDesktop(existing));
        EXPECT_EQ(shell.opened, (QStringList{"mailto:someone@example.org", "https://example.org/", existing}));
    }
    {
        ScopedShellOpenRecorder failingShell(false);
        EXPECT_EQ(clsFileExe().F_OpenBrowser(nullptr, "https://example.org/"), "関連付けが指定されていません！");
    }
    EXPECT_EQ(ShellErrorText(33), "");
    EXPECT_EQ(ShellErrorText(5), "アクセスは拒否されました！");
    EXPECT_EQ(ShellErrorText(1), "原因不明のエラー！");
}
