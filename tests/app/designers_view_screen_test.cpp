// The view designer on a copy of Northwind: its two pages, the sources and aliases, the proposed
// SELECT, the paste aids, the refusals and the statement it shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "designers/frm_create_vw.h"
#include "designers_fixture.h"
#include "main_fixture.h"
#include "sqlbench/frm_sql_display.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;
using quarnel::testing::withModal;

namespace {

struct ViewDesigner : ConnectedFixture {
    frmCreateVW designer;
    template <typename T>
    T* control(const QString& name) const {
        return designer.findChild<T*>(name);
    }
    QListWidget* sources() const { return control<QListWidget>("lstTable"); }
    QListWidget* columns() const { return control<QListWidget>("lstFieldV"); }
    QPlainTextEdit* body() const { return control<QPlainTextEdit>("txtCreate"); }
    int row(const QString& name) const {
        for (int i = 0; i < sources()->count(); ++i)
            if (sources()->item(i)->text().section(QLatin1Char('\t'), 0, 0) == name) return i;
        return -1;
    }
    void tick(const QString& name) const { sources()->item(row(name))->setCheckState(Qt::Checked); }
    // Gives the source an alias through the input box.
    void alias(const QString& name, const QString& answer) {
        sources()->setCurrentRow(row(name));
        messages->inputs.push_back(answer);
        control<QPushButton>("cmdEditTable_1")->click();
    }
    void next(const QString& viewName) const {
        control<QLineEdit>("txtViewName")->setText(viewName);
        control<QPushButton>("cmdMoveV_0")->click();
    }
    QStringList columnItems() const {
        QStringList texts;
        for (int i = 0; i < columns()->count(); ++i) texts << columns()->item(i)->text();
        return texts;
    }
    bool enabled(const char* action) const { return control<QAction>(action)->isEnabled(); }
};

#define OPEN_OR_SKIP(f)                            \
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb"); \
    (f).designer.S_Load()

}  // namespace

TEST(ViewDesigner, LoadsOnTheFirstPageWithTheSourcesUntickedAndThePasteItems) {
    ViewDesigner f;
    OPEN_OR_SKIP(f);
    EXPECT_EQ(f.designer.windowTitle(), "ビュー作成画面");
    EXPECT_FALSE(f.designer.F_OnSecondPage());
    EXPECT_TRUE(f.enabled("mnuFileMove_0"));
    for (const char* off : {"mnuFileMove_1", "mnuFileExe_0", "mnuFileExe_1"}) EXPECT_FALSE(f.enabled(off)) << off;
    EXPECT_FALSE(f.control<QPushButton>("cmdCreate_0")->isEnabled());
    EXPECT_FALSE(f.control<QPushButton>("cmdCreate_1")->isEnabled());
    // Tables, then views; no system tables.
    EXPECT_LT(f.row("Orders"), f.row("Category Sales for 1997"));
    EXPECT_EQ(f.row("MSysObjects"), -1);
    for (int i = 0; i < f.sources()->count(); ++i) EXPECT_EQ(f.sources()->item(i)->checkState(), Qt::Unchecked);
    auto* paste = f.control<QComboBox>("cboPaste");
    QStringList items;
    for (int i = 0; i < paste->count(); ++i) items << paste->itemText(i);
    EXPECT_EQ(items, QStringList({"下のテキストボックスにSQL構文を貼り付けます", "AND ", "OR ", "NOT ", "IN ",
                                  "LIKE '' ", "BETWEEN [COLUMN1] AND [COLUMN2]", "IS NULL ", "IS NOT NULL ", "UNION",
                                  "GROUP BY ", "HAVING ", "ORDER BY "}));
    EXPECT_EQ(paste->currentIndex(), 0);
    EXPECT_EQ(f.control<QLabel>("lblCreate")->text(), "CREATE VIEW");
}

TEST(ViewDesigner, NextRefusesWithoutANameWithABadNameAndWithoutSources) {
    ViewDesigner f;
    OPEN_OR_SKIP(f);
    struct Case {
        const char* name;
        bool tick;
        const char* warning;
    };
    const Case cases[] = {
        {"  ", true, "ビュー名を入力して下さい！"},
        {"#View", true, "ビュー名の１文字目は記号以外にして下さい！"},
        {"it's", true, "ビュー名にシングルクォーテ－ションは使えません！"},
        {"V1", false, "少なくても１つのテーブルを使用状態にして下さい！"},
    };
    for (const Case& c : cases) {
        f.messages->shown.clear();
        f.control<QPushButton>("cmdEditTable_0")->click();
        if (c.tick) f.tick("Orders");
        f.next(QString::fromUtf8(c.name));
        ASSERT_EQ(f.messages->shown.size(), 1u) << c.name;
        EXPECT_EQ(f.messages->lastText(), QString::fromUtf8(c.warning));
        EXPECT_FALSE(f.designer.F_OnSecondPage());
    }
}

TEST(ViewDesigner, AliasNeedsACurrentSourceAndABlankAnswerKeepsTheOldOne) {
    ViewDesigner f;
    OPEN_OR_SKIP(f);
    f.sources()->setCurrentRow(-1);
    f.control<QAction>("mnuEditTable_1")->trigger();
    EXPECT_EQ(f.messages->lastText(), "テーブルが選択されていません！");
    f.tick("Orders");
    f.alias("Orders", "  o ");
    EXPECT_EQ(f.sources()->item(f.row("Orders"))->text(), "Orders\to");
    EXPECT_EQ(f.sources()->item(f.row("Orders"))->checkState(), Qt::Checked);
    f.alias("Orders", "   ");
    EXPECT_EQ(f.sources()->item(f.row("Orders"))->text(), "Orders\to");
    EXPECT_EQ(f.messages->prompts.last(), "別名入力: 別名を入力して下さい。");
}

TEST(ViewDesigner, NextListsTheColumnsAndProposesTheJoin) {
    ViewDesigner f;
    OPEN_OR_SKIP(f);
    f.tick("Customers");
    f.tick("Orders");
    f.alias("Customers", "c");
    f.alias("Orders", "o");
    f.next(" 顧客別受注 ");
    ASSERT_TRUE(f.designer.F_OnSecondPage()) << f.messages->lastText().toStdString();
    EXPECT_EQ(f.control<QLineEdit>("txtViewName")->text(), "顧客別受注");
    const QStringList items = f.columnItems();
    EXPECT_EQ(items.value(0), "Customers c");
    EXPECT_EQ(items.value(1), "c.CustomerID");
    EXPECT_TRUE(items.contains("Orders o"));
    EXPECT_TRUE(items.contains("o.ShipCountry"));
    EXPECT_EQ(f.designer.F_BodyText(),
              "SELECT *\r\n  FROM [Customers] c,\r\n       [Orders] o\r\n WHERE c.CustomerID = o.CustomerID\r\n");
    EXPECT_EQ(f.control<QLabel>("lblCreate")->text(), "CREATE VIEW [顧客別受注] AS");
    EXPECT_FALSE(f.enabled("mnuFileMove_0"));
    for (const char* on : {"mnuFileMove_1", "mnuFileExe_0", "mnuFileExe_1"}) EXPECT_TRUE(f.enabled(on)) << on;
    EXPECT_FALSE(f.control<QMenu>("mnuEdit")->isEnabled());
    EXPECT_TRUE(f.control<QPushButton>("cmdCreate_0")->isEnabled());
    QString shown;
    withModal<frmDisplay>([&] { f.control<QPushButton>("cmdCreate_1")->click(); },
                          [&](frmDisplay& display) {
                              shown = display.fullText();
                              display.close();
                          });
    EXPECT_EQ(shown, "CREATE VIEW [顧客別受注] AS\r\n" + f.designer.F_BodyText());
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
}

TEST(ViewDesigner, GoingBackKeepsTheBodyAndAskedBeforeReplacingIt) {
    ViewDesigner f;
    OPEN_OR_SKIP(f);
    f.tick("Orders");
    f.next("V1");
    f.body()->setPlainText("SELECT OrderID FROM Orders");
    f.control<QPushButton>("cmdMoveV_1")->click();
    EXPECT_FALSE(f.designer.F_OnSecondPage());
    EXPECT_TRUE(f.enabled("mnuFileMove_0"));
    EXPECT_FALSE(f.control<QPushButton>("cmdCreate_0")->isEnabled());
    f.tick("Customers");
    f.messages->answers = {MsgAnswer::No};
    f.next("V1");
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->lastText(), "既にSQLが定義されていますが、新しいSQLに置き換えますか？");
    EXPECT_EQ(f.messages->shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(f.messages->shown[0].icon, MsgIcon::None);
    EXPECT_EQ(f.designer.F_BodyText(), "SELECT OrderID FROM Orders");
    EXPECT_TRUE(f.columnItems().contains("Customers"));  // the list is rebuilt all the same
    f.control<QPushButton>("cmdMoveV_1")->click();
    f.messages->answers = {MsgAnswer::Yes};
    f.next("V1");
    EXPECT_TRUE(f.designer.F_BodyText().startsWith("SELECT *\r\n  FROM [Customers],\r\n       [Orders]\r\n WHERE "));
}

TEST(ViewDesigner, PasteAidsGoInFrontOfTheSelection) {
    ViewDesigner f;
    OPEN_OR_SKIP(f);
    f.tick("Orders");
    f.next("V1");
    f.body()->setPlainText("WHERE x");
    QTextCursor cursor = f.body()->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    f.body()->setTextCursor(cursor);
    f.designer.S_PasteColumn(1);
    EXPECT_EQ(f.designer.F_BodyText(), "WHERE Orders.OrderIDx");
    EXPECT_EQ(f.body()->textCursor().selectedText(), "x");
    auto* paste = f.control<QComboBox>("cboPaste");
    f.designer.S_PasteTemplate(0);  // the caption item
    EXPECT_EQ(f.designer.F_BodyText(), "WHERE Orders.OrderIDx");
    paste->setCurrentIndex(1);
    emit paste->activated(1);
    EXPECT_EQ(f.designer.F_BodyText(), "WHERE Orders.OrderIDAND x");
}

TEST(ViewDesigner, ClearAsksAndABlankStatementIsRefused) {
    ViewDesigner f;
    OPEN_OR_SKIP(f);
    f.tick("Orders");
    f.next("V1");
    f.messages->answers = {MsgAnswer::Cancel};
    f.control<QPushButton>("cmdClear")->click();
    EXPECT_EQ(f.messages->lastText(), "クリアしても良いですか？");
    EXPECT_EQ(f.messages->shown.back().buttons, MsgButtons::OkCancel);
    EXPECT_FALSE(f.designer.F_BodyText().isEmpty());
    f.control<QPushButton>("cmdClear")->click();
    EXPECT_TRUE(f.designer.F_BodyText().isEmpty());
    f.body()->setPlainText("  \n   \n ");
    f.messages->shown.clear();
    f.control<QPushButton>("cmdCreate_0")->click();
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->lastText(), "SQL を記述して下さい！");
    EXPECT_EQ(f.messages->shown[0].icon, MsgIcon::Warning);
}

TEST(ViewDesigner, CreatesTheViewSaysSoAndReturnsToTheFirstPage) {
    ViewDesigner f;
    OPEN_OR_SKIP(f);
    f.tick("Orders");
    f.alias("Orders", "o");
    f.next("VW_Orders");
    f.body()->setPlainText("SELECT o.OrderID, o.ShipCity FROM [Orders] o");
    f.control<QAction>("mnuFileExe_0")->trigger();
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->lastText(), "ビューを作成しました。");
    EXPECT_EQ(f.messages->shown[0].icon, MsgIcon::Information);
    EXPECT_FALSE(f.designer.F_OnSecondPage());
    EXPECT_EQ(f.control<QLineEdit>("txtViewName")->text(), "VW_Orders");
    EXPECT_EQ(f.sources()->item(f.row("Orders"))->text(), "Orders\to");
    EXPECT_EQ(f.designer.F_BodyText(), "SELECT o.OrderID, o.ShipCity FROM [Orders] o");
    // A second create of the same name fails with the engine's error and the statement.
    f.messages->answers = {MsgAnswer::No};
    f.messages->shown.clear();
    f.control<QPushButton>("cmdMoveV_0")->click();
    f.control<QPushButton>("cmdCreate_0")->click();
    EXPECT_TRUE(f.messages->lastText().endsWith(
        "\r\n\r\nCREATE VIEW [VW_Orders] AS\r\nSELECT o.OrderID, o.ShipCity FROM [Orders] o"))
        << f.messages->lastText().toStdString();
    EXPECT_TRUE(f.designer.F_OnSecondPage());
}
