// The SQL history picker: listing, taking an entry back, deleting entries, cancelling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "core/app_state.h"
#include "sqlbench/frm_sql_exec.h"
#include "sqlbench/frm_sql_history.h"
#include "sqlbench/sql_history.h"

using namespace quarnel;

namespace {

struct PickerFixture {
    QTemporaryDir dir;
    frmHistory picker;
    PickerFixture() {
        S_ResetAppState();
        appState().gHistoryPath = dir.path() + "/History.dat";
        S_LoadSQLHistory();
        S_AddSQLHistory("SELECT 3");
        S_AddSQLHistory("SELECT *\r\nFROM T");
        S_AddSQLHistory("SELECT 1");
    }
    ~PickerFixture() { S_ResetAppState(); }
    QListWidget* list() { return picker.findChild<QListWidget*>("lstData"); }
    QString shown() { return picker.findChild<QPlainTextEdit*>("txtSQL")->toPlainText(); }
    QPushButton* button(int i) { return picker.findChild<QPushButton*>(QStringLiteral("cmdExe_%1").arg(i)); }
    QStringList items() {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i) texts << list()->item(i)->text();
        return texts;
    }
};

}  // namespace

TEST(SqlHistoryPicker, ListsEntriesOnOneLineAndShowsTheSelectedInFull) {
    PickerFixture f;
    f.picker.S_Fill("current");
    EXPECT_EQ(f.picker.windowTitle(), "SQL文実行履歴");
    EXPECT_EQ(f.items(), QStringList({"SELECT 1", "SELECT * FROM T", "SELECT 3"}));
    EXPECT_EQ(f.list()->currentRow(), 0);
    EXPECT_EQ(f.shown(), "SELECT 1");
    EXPECT_FALSE(f.picker.findChild<QPlainTextEdit*>("txtSQL")->isEnabled());
    f.list()->setCurrentRow(1);
    EXPECT_EQ(f.shown(), "SELECT *\nFROM T");
    f.button(0)->click();
    EXPECT_EQ(f.picker.result(), "SELECT *\r\nFROM T");
}

TEST(SqlHistoryPicker, DeleteRemovesTheEntryAndLeavesNothingSelected) {
    PickerFixture f;
    f.picker.S_Fill("current");
    f.list()->setCurrentRow(1);
    f.button(1)->click();
    EXPECT_EQ(f.items(), QStringList({"SELECT 1", "SELECT 3"}));
    EXPECT_EQ(appState().gSQLHistoryCount, 1);
    EXPECT_EQ(appState().gSQLHistory.mid(0, 2), QStringList({"SELECT 1", "SELECT 3"}));
    EXPECT_EQ(f.shown(), "SELECT *\nFROM T");
    EXPECT_TRUE(f.list()->selectedItems().isEmpty());
    f.button(0)->click();  // no selection: nothing taken
    f.button(1)->click();  // nor deleted
    EXPECT_EQ(f.picker.result(), "current");
    EXPECT_EQ(appState().gSQLHistoryCount, 1);
}

TEST(SqlHistoryPicker, EmptyHistoryAndCancelGiveTheCurrentTextBack) {
    PickerFixture f;
    appState().gSQLHistoryCount = -1;
    f.picker.S_Fill("typed");
    EXPECT_EQ(f.list()->count(), 0);
    EXPECT_TRUE(f.shown().isEmpty());

    QTimer::singleShot(0, [] {
        if (auto* w = QApplication::activeModalWidget()) w->findChild<QPushButton*>("cmdExe_2")->click();
    });
    EXPECT_EQ(frmHistory::F_LoadForm("typed"), "typed");
}

TEST(SqlHistoryPicker, DeletingEveryEntryLeavesTheFileAsItWas) {
    PickerFixture f;
    S_SaveSQLHistory();
    QFile file(appState().gHistoryPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    frmExeSQL screen;
    screen.S_Load();
    screen.S_SetSQLText("typed");
    QTimer::singleShot(0, [] {
        auto* w = QApplication::activeModalWidget();
        if (!w) return;
        auto* list = w->findChild<QListWidget*>("lstData");
        while (list->count() > 0) {
            list->setCurrentRow(0);
            w->findChild<QPushButton*>("cmdExe_1")->click();
        }
        w->findChild<QPushButton*>("cmdExe_2")->click();
    });
    screen.findChild<QPushButton*>("cmdExe_7")->click();
    EXPECT_EQ(screen.F_SQLText(), "typed");
    EXPECT_EQ(appState().gSQLHistoryCount, -1);
    screen.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    S_LoadSQLHistory();
    EXPECT_EQ(appState().gSQLHistoryCount, 2);
}

TEST(SqlHistoryPicker, TheScreensHistoryButtonTakesTheChosenStatement) {
    PickerFixture f;
    frmExeSQL screen;
    screen.S_Load();
    QTimer::singleShot(0, [] {
        auto* w = QApplication::activeModalWidget();
        if (!w) return;
        w->findChild<QListWidget*>("lstData")->setCurrentRow(1);
        w->findChild<QPushButton*>("cmdExe_0")->click();
    });
    screen.findChild<QPushButton*>("cmdExe_7")->click();
    EXPECT_EQ(screen.F_SQLText(), "SELECT *\r\nFROM T");
}
