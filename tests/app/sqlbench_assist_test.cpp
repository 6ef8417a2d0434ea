// The SQL input assistant on Northwind: lists by kind and pasting into the SQL box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "main_fixture.h"
#include "sqlbench/frm_sql_assist.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;

namespace {

void chooseKind(frmTextCopy& w, int kind) {
    auto* kinds = w.findChild<QComboBox*>("cboKind");
    kinds->setCurrentIndex(kind);
    emit kinds->activated(kind);
}

}  // namespace

TEST(SqlAssist, TablesWithColumnsAndBareIndexNames) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    QPlainTextEdit sql;
    frmTextCopy w;
    w.S_ShowForm(&sql);
    EXPECT_EQ(w.windowTitle(), "SQL文入力支援画面");
    auto* objects = w.findChild<QComboBox*>("cboObject");
    auto* columns = w.findChild<QComboBox*>("cboColumn");
    EXPECT_EQ(objects->count(), 9);
    EXPECT_GT(columns->count(), 0);
    EXPECT_TRUE(columns->isEnabled());

    chooseKind(w, 2);
    ASSERT_GT(objects->count(), 0);
    for (int i = 0; i < objects->count(); ++i) {
        EXPECT_FALSE(objects->itemText(i).contains('\t'));
        EXPECT_EQ(objects->itemText(i), objects->itemText(i).trimmed());
    }
    EXPECT_FALSE(columns->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>("cmdPaste_1")->isEnabled());
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    w.close();
}

TEST(SqlAssist, PastesBeforeTheSelectedTextAndKeepsIt) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    QPlainTextEdit sql;
    sql.setPlainText("SELECT * FROM X");
    QTextCursor cursor = sql.textCursor();
    cursor.setPosition(14);
    cursor.setPosition(15, QTextCursor::KeepAnchor);  // "X" selected
    sql.setTextCursor(cursor);
    frmTextCopy w;
    w.S_ShowForm(&sql);
    auto* objects = w.findChild<QComboBox*>("cboObject");
    objects->setCurrentIndex(objects->findText("Shippers"));
    emit objects->activated(objects->currentIndex());
    w.findChild<QPushButton*>("cmdPaste_0")->click();
    EXPECT_EQ(sql.toPlainText(), "SELECT * FROM ShippersX");
    w.findChild<QComboBox*>("cboColumn")->setCurrentIndex(1);
    w.findChild<QPushButton*>("cmdPaste_1")->click();
    EXPECT_EQ(sql.toPlainText(), "SELECT * FROM ShippersCompanyNameX");
    w.close();
}

// Filled before its window first shows, the object box must still show with the window; the
// user's choice of the second object is what gets pasted; the window opens with its title bar on
// the screen, over the screen it was opened from.
TEST(SqlAssist, TheObjectBoxShowsAndTheChosenObjectIsPastedOnAFirstOpening) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    QWidget owner;
    owner.setGeometry(200, 150, 800, 600);
    owner.show();
    QPlainTextEdit sql(&owner);
    auto* w = new frmTextCopy(&owner);
    w->S_ShowForm(&sql);
    QApplication::processEvents();
    auto* objects = w->findChild<QComboBox*>("cboObject");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(objects->isVisible());
    ASSERT_GE(objects->count(), 2);
    objects->setCurrentIndex(1);
    emit objects->activated(1);
    w->findChild<QPushButton*>("cmdPaste_0")->click();
    EXPECT_EQ(sql.toPlainText(), objects->itemText(1));
    EXPECT_GE(w->frameGeometry().top(), 0);
    EXPECT_GE(w->frameGeometry().left(), 0);
    EXPECT_TRUE(owner.frameGeometry().contains(w->frameGeometry().center()));
    w->close();
}
