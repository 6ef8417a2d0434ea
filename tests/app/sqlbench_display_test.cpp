// The text display: caption, shortened long texts and saving the whole text.
#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/support/scripted_messages.h"
#include "core/app_state.h"
#include "sqlbench/frm_sql_display.h"

using namespace quarnel;

namespace {

QString shownText(const frmDisplay& d) { return d.findChild<QPlainTextEdit*>("txtSQL")->toPlainText(); }

}  // namespace

TEST(SqlDisplay, CaptionAndControls) {
    frmDisplay d;
    d.S_SetText("SELECT 1", "");
    EXPECT_EQ(d.windowTitle(), "SQL文");
    EXPECT_TRUE(d.findChild<QPlainTextEdit*>("txtSQL")->isReadOnly());
    EXPECT_EQ(d.findChild<QPushButton*>("cmdSave")->text(), "保存(&S)");
    EXPECT_EQ(d.findChild<QPushButton*>("cmdExit")->text(), "戻る(&X)");
    d.S_SetText("x", "制約の詳細");
    EXPECT_EQ(d.windowTitle(), "制約の詳細");
    EXPECT_EQ(shownText(d), "x");
}

TEST(SqlDisplay, LongTextsAreShownShortenedButSavedWhole) {
    ScopedScriptedMessages messages;
    QTemporaryDir dir;
    const QString exact(frmDisplay::kShowWholeLimit, QLatin1Char('a'));
    frmDisplay d;
    d.S_SetText(exact, "");
    EXPECT_EQ(shownText(d), exact);

    // A two-byte letter first, so the byte limits, not the letter count, decide.
    const QString longer = QStringLiteral("あ") + QString(frmDisplay::kShowWholeLimit - 1, QLatin1Char('b'));
    d.S_SetText(longer, "");
    const QString shown = shownText(d);
    EXPECT_TRUE(shown.startsWith("サイズが大きいので途中までを表示しています。\n\n\nあbb"));
    EXPECT_EQ(shown.size(), QString("サイズが大きいので途中までを表示しています。\n\n\n").size() + 1 + 29998);

    const QString target = dir.path() + "/out.sql";
    messages->files = {target};
    d.findChild<QPushButton*>("cmdSave")->click();
    EXPECT_EQ(messages->lastText(), "出力しました。");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 2 + (frmDisplay::kShowWholeLimit - 1) + 2);  // cp932 あ, the rest, CRLF
}

TEST(SqlDisplay, SaveQuietWithNoMessageOptionAndWarnsOnReadOnlyFile) {
    ScopedScriptedMessages messages;
    QTemporaryDir dir;
    frmDisplay d;
    d.S_SetText("CREATE INDEX [I] ON [T]([A] ASC);", "");
    appState().gOptNoMsg = true;
    messages->files = {dir.path() + "/quiet.sql"};
    d.S_Save();
    appState().gOptNoMsg = false;
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_TRUE(QFile::exists(dir.path() + "/quiet.sql"));

    const QString locked = dir.path() + "/locked.sql";
    QFile file(locked);
    file.open(QIODevice::WriteOnly);
    file.close();
    QFile::setPermissions(locked, QFile::ReadOwner);
    messages->files = {locked};
    d.S_Save();
    EXPECT_EQ(messages->lastText(), "読取専用ファイルです。");
}
