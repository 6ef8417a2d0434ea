// The data search screen on Northwind, driven through its named controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include "catalog/table_def_types.h"
#include "core/settings.h"
#include "core/sql_log.h"
#include "data/search_sql.h"
#include "search_fixture.h"

using namespace quarnel;
using quarnel::testing::SearchFixture;

namespace {

const QString kNoData = "データがありませんでした。";
const QString kSearchFirst = "先に検索を実行して下さい！";

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(SearchScreen, OpensATableWithItsControlsSetUp) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    ASSERT_FALSE(f.screen->loadFailed());
    EXPECT_TRUE(f.screen->isVisible());
    EXPECT_EQ(f.screen->windowTitle(), "Orders テーブル ： データ編集前画面（検索 ・ 一覧）");
    EXPECT_EQ(f.control<QLabel>("lblSelect")->text(), "SELECT * FROM [Orders]");
    EXPECT_FALSE(f.control<QLabel>("lblWhere")->isEnabled());
    EXPECT_EQ(f.display(), "0 / 0");

    auto* columns = f.control<QComboBox>("cboPaste_0");
    ASSERT_EQ(columns->count(), 15);
    EXPECT_EQ(columns->itemText(0), "カラム名を貼り付けます");
    EXPECT_EQ(columns->itemText(1), "OrderID");
    auto* syntax = f.control<QComboBox>("cboPaste_1");
    ASSERT_EQ(syntax->count(), 11);
    EXPECT_EQ(syntax->itemText(0), "SQL構文を貼り付けます");
    EXPECT_EQ(syntax->itemText(6), "BETWEEN [COLUMN1] AND [COLUMN2]");
    EXPECT_EQ(syntax->itemText(10), "ORDER BY ");

    auto* keyOrder = f.control<QCheckBox>("chkOrderBy");
    EXPECT_TRUE(keyOrder->isChecked());
    EXPECT_TRUE(keyOrder->isEnabled());
    EXPECT_EQ(appState().gOrderByPK, "[OrderID]");
    EXPECT_EQ(appState().gColumnCount, 13);

    // One column per field, numbers right-aligned.
    QTreeWidget* tree = f.list().listWidget();
    ASSERT_EQ(tree->columnCount(), 14);
    EXPECT_EQ(tree->headerItem()->text(3), "OrderDate");
    EXPECT_TRUE(tree->headerItem()->textAlignment(0) & Qt::AlignRight);
    EXPECT_TRUE(tree->headerItem()->textAlignment(1) & Qt::AlignLeft);

    EXPECT_TRUE(f.screen->F_ModeAvailable(0));
    for (int mode = 1; mode < frmMasterA::kModeCount; ++mode) EXPECT_FALSE(f.screen->F_ModeAvailable(mode));
    // The record editor's first mode, column information, file output, import (a table) and
    // copying work.
    EXPECT_TRUE(f.button("cmdMode_0")->isEnabled());
    EXPECT_FALSE(f.button("cmdMode_1")->isEnabled());
    EXPECT_TRUE(f.button("cmdOtherA_0")->isEnabled());
    EXPECT_TRUE(f.button("cmdOtherA_1")->isEnabled());
    EXPECT_TRUE(f.button("cmdOtherA_2")->isEnabled());
    EXPECT_TRUE(f.button("cmdOtherA_3")->isEnabled());

    EXPECT_EQ(f.screen->whereFilePath(), appState().gPathD + "northwind/Orders.WHERE");
    EXPECT_TRUE(QDir(appState().gPathD + "northwind").exists());
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
}

TEST(SearchScreen, WhereLabelFollowsTheConditionBox) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    auto* where = f.control<QLabel>("lblWhere");
    f.setCondition("CustomerID = 'VINET'");
    EXPECT_TRUE(where->isEnabled());
    EXPECT_EQ(where->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    f.setCondition("  \n  \n");
    EXPECT_FALSE(where->isEnabled());
    EXPECT_EQ(where->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // Blanks and line breaks only: the search runs without WHERE.
    f.messages->answers = {MsgAnswer::No};
    f.button("cmdSearchA_0")->click();
    EXPECT_EQ(f.screen->countSQL(), "SELECT COUNT(*)\r\n  FROM [Orders]");
}

TEST(SearchScreen, SearchWithConditionAndKeyOrder) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    f.search("CustomerID = 'VINET'");
    EXPECT_EQ(f.screen->searchSQL(), "SELECT *\r\n  FROM [Orders]\r\n WHERE CustomerID = 'VINET'\r\n ORDER BY [OrderID]");
    EXPECT_EQ(f.column(0), QStringList({"10274", "10295", "10737", "10739"}));
    EXPECT_EQ(f.list().ListItemsText(0, 3), "1996/08/06");
    EXPECT_EQ(f.list().ListItemsText(0, 7), "6.01");
    EXPECT_EQ(f.list().ListItemsText(0, 11), "NULL");
    EXPECT_EQ(f.display(), "1 / 4");
    EXPECT_EQ(f.list().ListItemsSelectIndex(), 0);
    for (int mode = 1; mode < frmMasterA::kModeCount; ++mode) EXPECT_TRUE(f.screen->F_ModeAvailable(mode));
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
}

TEST(SearchScreen, OrderTailWithoutTheKeyOrder) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    f.setKeyOrder(false);
    f.search("CustomerID = 'VINET'\n\norder by Freight DESC");
    EXPECT_EQ(f.screen->searchSQL(),
              "SELECT *\r\n  FROM [Orders]\r\n WHERE CustomerID = 'VINET'\r\norder by Freight DESC");
    EXPECT_EQ(f.screen->countSQL(), "SELECT COUNT(*)\r\n  FROM [Orders]\r\n WHERE CustomerID = 'VINET'");
    EXPECT_EQ(f.column(7), QStringList({"11.08", "7.79", "6.01", "1.15"}));
}

TEST(SearchScreen, NoRowsAndBadConditions) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    f.search("1 = 0");
    EXPECT_EQ(f.messages->lastText(), kNoData);
    EXPECT_EQ(f.list().ListItemsCount(), 0);
    EXPECT_EQ(f.display(), "0 / 0");

    const size_t before = f.messages->shown.size();
    f.search("CustomerID = = 'X'");
    ASSERT_EQ(f.messages->shown.size(), before + 1);  // the count fails: no search, no second box
    const QString error = f.messages->lastText();
    EXPECT_TRUE(error.contains("\r\n")) << error.toStdString();
    EXPECT_EQ(f.messages->shown.back().icon, MsgIcon::Warning);
    EXPECT_EQ(f.list().ListItemsCount(), 0);
}

TEST(SearchScreen, AFailedFillIsShownAndLogged) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    appState().gOptTrace = true;
    // The count succeeds, the ORDER tail makes the search itself fail.
    f.setKeyOrder(false);
    f.search("CustomerID = 'VINET' ORDER BY NoSuchColumn(");
    ASSERT_GE(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->shown.front().icon, MsgIcon::Warning);
    EXPECT_EQ(f.list().ListItemsCount(), 0);
    EXPECT_EQ(f.messages->lastText(), kNoData);
}

TEST(SearchScreen, ThousandRowQuestion) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Order Details");
    EXPECT_EQ(appState().gOrderByPK, "[OrderID], [ProductID]");
    f.messages->answers = {MsgAnswer::No};
    f.button("cmdSearchA_0")->click();
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->shown[0].text, F_CountQuestion(CountVerdict::AskOver1000));
    EXPECT_EQ(f.messages->shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(f.list().ListItemsCount(), 0);

    f.messages->answers = {MsgAnswer::Yes};
    f.screen->S_Search();
    EXPECT_EQ(f.list().ListItemsCount(), 2155);
    EXPECT_EQ(f.display(), "1 / 2155");
    EXPECT_EQ(f.list().ListItemsText(0, 0), "10248");
    EXPECT_EQ(f.list().ListItemsText(2154, 0), "11077");
}

TEST(SearchScreen, HeaderClicksSortByKindWithOneToggle) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    f.search("CustomerID = 'VINET'");
    auto& list = f.list();
    list.LV_SetIndex(1);  // 10295
    emit list.ColumnClick(7);  // Freight, a number: ascending
    EXPECT_EQ(f.column(7), QStringList({"1.15", "6.01", "7.79", "11.08"}));
    EXPECT_EQ(f.display(), "1 / 4");  // the selected row went along
    emit list.ColumnClick(3);  // OrderDate, a date: the toggle makes it descending
    EXPECT_EQ(f.column(0), QStringList({"10739", "10737", "10295", "10274"}));
    emit list.ColumnClick(8);  // ShipName, text: ascending again
    EXPECT_EQ(list.SortOrder(), 0);
}

TEST(SearchScreen, UnsortableColumnsKeepTheirOrderButTurnTheToggle) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Products");
    f.search("ProductID <= 5");
    int yesNo = -1;
    for (int c = 0; c <= appState().gColumnCount; ++c)
        if (appState().gColumns[static_cast<size_t>(c)].Kind == kKindYesNo) yesNo = c;
    ASSERT_NE(yesNo, -1);
    const QStringList before = f.column(0);
    emit f.list().ColumnClick(yesNo);
    EXPECT_EQ(f.column(0), before);
    emit f.list().ColumnClick(1);  // ProductName: descending, the toggle moved on
    EXPECT_EQ(f.column(1).first(), "Chef Anton's Gumbo Mix");
    EXPECT_EQ(f.column(1).last(), "Aniseed Syrup");
}

TEST(SearchScreen, CopyTheSelectedRow) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Shippers");
    f.button("cmdOtherA_3")->click();
    EXPECT_EQ(f.messages->lastText(), kSearchFirst);

    f.button("cmdSearchA_0")->click();
    ASSERT_EQ(f.list().ListItemsCount(), 3);
    f.list().listWidget()->clearSelection();
    f.screen->findChild<QAction*>("mnuOtherA_3")->trigger();
    EXPECT_EQ(f.messages->lastText(), "リストから行を選択して下さい！");

    f.list().LV_SetIndex(1);
    f.button("cmdOtherA_3")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "2\tUnited Package\t(503) 555-3199\r\n");
}

TEST(SearchScreen, EditorModesCheckTheListFirst) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Shippers");
    f.screen->S_OpenEditor(2);
    EXPECT_EQ(f.messages->lastText(), kSearchFirst);
    f.button("cmdSearchA_0")->click();
    f.list().listWidget()->clearSelection();
    f.screen->S_OpenEditor(3);
    EXPECT_EQ(f.messages->lastText(), "下のリストから行を選択して下さい！");
    f.list().LV_SetIndex(0);
    EXPECT_EQ(f.screen->F_EditorRowData(), "1\tSpeedy Express\t(503) 555-9831");
    const size_t before = f.messages->shown.size();
    f.screen->S_OpenEditor(0);  // a new row needs no selection
    EXPECT_EQ(f.messages->shown.size(), before);
}

TEST(SearchScreen, RowsChangedByTheEditor) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Shippers");
    f.button("cmdSearchA_0")->click();
    auto& list = f.list();
    f.screen->S_EditDataADD("4\tNew Line\t(503) 555-0000");
    EXPECT_EQ(list.ListItemsCount(), 4);
    EXPECT_EQ(f.display(), "4 / 4");
    EXPECT_EQ(list.ListItemsSelectIndex(), 3);
    EXPECT_EQ(list.ListItemsText(3, 1), "New Line");

    f.screen->S_EditDataUPD("4\tRenamed\tNULL");
    EXPECT_EQ(list.ListItemsText(3, 1), "Renamed");
    EXPECT_EQ(list.ListItemsText(3, 2), "NULL");

    list.LV_SetIndex(1);
    f.screen->S_EditDataDEL();
    EXPECT_EQ(list.ListItemsCount(), 3);
    EXPECT_EQ(list.ListItemsSelectIndex(), 1);
    EXPECT_EQ(list.ListItemsText(1, 0), "3");
    EXPECT_EQ(f.display(), "2 / 3");
    list.LV_SetIndex(2);
    f.screen->S_EditDataDEL();
    EXPECT_EQ(list.ListItemsSelectIndex(), 1);
    f.screen->S_EditDataDEL();
    f.screen->S_EditDataDEL();
    EXPECT_EQ(f.display(), "0 / 0");
    // Modes stay as they were until the next search or clear; using one asks for a search.
    EXPECT_TRUE(f.screen->F_ModeAvailable(2));
    f.screen->S_OpenEditor(2);
    EXPECT_EQ(f.messages->lastText(), kSearchFirst);
}

TEST(SearchScreen, ClearingTheListAsksUnlessNoMsg) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Shippers");
    f.button("cmdSearchA_0")->click();
    f.messages->answers = {MsgAnswer::No};
    f.button("cmdSearchA_1")->click();
    EXPECT_EQ(f.messages->lastText(), "一覧をクリアしても良いですか？");
    EXPECT_EQ(f.list().ListItemsCount(), 3);
    f.messages->answers = {MsgAnswer::Yes};
    f.screen->findChild<QAction*>("mnuSearchA_1")->trigger();
    EXPECT_EQ(f.list().ListItemsCount(), 0);
    EXPECT_EQ(f.display(), "0 / 0");
    EXPECT_FALSE(f.screen->F_ModeAvailable(1));

    f.button("cmdSearchA_0")->click();
    appState().gOptNoMsg = true;
    const size_t before = f.messages->shown.size();
    f.screen->S_ClearList();
    EXPECT_EQ(f.messages->shown.size(), before);
    EXPECT_EQ(f.list().ListItemsCount(), 0);
}

TEST(SearchScreen, PastingGoesInFrontOfTheSelection) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    auto* box = f.control<QPlainTextEdit>("txtSQL");
    box->setPlainText("Freight > 10");
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(7, QTextCursor::KeepAnchor);  // "Freight"
    box->setTextCursor(cursor);
    auto* syntax = f.control<QComboBox>("cboPaste_1");
    syntax->setCurrentIndex(3);
    emit syntax->activated(3);
    EXPECT_EQ(box->toPlainText(), "NOT Freight > 10");
    EXPECT_EQ(box->textCursor().selectedText(), "Freight");
    EXPECT_EQ(syntax->currentIndex(), 3);

    auto* columns = f.control<QComboBox>("cboPaste_0");
    emit columns->activated(0);  // the label item inserts nothing
    EXPECT_EQ(box->toPlainText(), "NOT Freight > 10");
}

TEST(SearchScreen, WhereFilesSaveAndLoad) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    const QString path = f.screen->whereFilePath();
    f.button("cmdSearchB_1")->click();  // no file yet: an empty box, no message
    EXPECT_EQ(f.condition(), "");
    EXPECT_TRUE(f.messages->shown.empty());

    f.button("cmdSearchB_0")->click();  // a blank condition is not saved
    EXPECT_FALSE(QFile::exists(path));

    f.setCondition("CustomerID = 'ボナップ'\nAND Freight > 1");
    f.screen->findChild<QAction*>("mnuSearchB_0")->trigger();
    EXPECT_EQ(f.messages->lastText(), "保存しました。");
    EXPECT_EQ(readAll(path), QByteArray("CustomerID = '\x83\x7B\x83\x69\x83\x62\x83\x76'\r\nAND Freight > 1\r\n"));

    f.button("cmdSearchB_2")->click();
    EXPECT_EQ(f.condition(), "");
    f.screen->findChild<QAction*>("mnuSearchB_1")->trigger();
    EXPECT_EQ(f.condition(), "CustomerID = 'ボナップ'\nAND Freight > 1\n");

    appState().gOptNoMsg = true;
    const size_t before = f.messages->shown.size();
    f.button("cmdSearchB_0")->click();
    EXPECT_EQ(f.messages->shown.size(), before);

    QFile::setPermissions(path, QFile::ReadOwner);
    f.button("cmdSearchB_0")->click();
    EXPECT_EQ(f.messages->lastText(), "読取専用ファイルです。");
}

TEST(SearchScreen, MissingConditionFolderIsReportedAndTheScreenOpens) {
    SearchFixture f;
    if (!f.connect("jet4/northwind.mdb")) GTEST_SKIP() << "test database missing";
    appState().gPathD = f.dataDir.path() + "/gone/";
    f.reopen("Shippers");
    ASSERT_FALSE(f.messages->shown.empty());
    EXPECT_EQ(f.messages->shown.front().text, "WHERE ファイル出力先フォルダ[" + appState().gPathD +
                                                  "]が見つかりません。\r\nオプション画面で設定を見直して下さい！");
    EXPECT_TRUE(f.screen->isVisible());
    f.setCondition("ShipperID = 1");
    f.button("cmdSearchB_0")->click();
    EXPECT_EQ(f.messages->shown.back().icon, MsgIcon::Warning);  // nowhere to write
}

TEST(SearchScreen, AViewOpensWithoutKeyOrderOrImport) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Current Product List", false);
    EXPECT_EQ(f.screen->windowTitle(), "Current Product List ビュー ： データ編集前画面（検索 ・ 一覧）");
    EXPECT_FALSE(f.control<QCheckBox>("chkOrderBy")->isChecked());
    EXPECT_FALSE(f.control<QCheckBox>("chkOrderBy")->isEnabled());
    EXPECT_FALSE(f.button("cmdOtherA_2")->isEnabled());
    EXPECT_TRUE(appState().gViewDefinition.startsWith("SELECT")) << appState().gViewDefinition.toStdString();
    f.button("cmdSearchA_0")->click();
    EXPECT_EQ(f.list().ListItemsCount(), 68);
    EXPECT_EQ(f.list().ListItemsText(0, 1), "Aniseed Syrup");  // the view's own order
}

TEST(SearchScreen, AnObjectThatCannotBeLoadedClosesTheScreen) {
    SearchFixture f;
    if (!f.connect("jet4/northwind.mdb")) GTEST_SKIP() << "test database missing";
    QWidget main;
    main.hide();
    appState().gIsTable = true;
    f.screen = new frmMasterA(&main);
    f.screen->S_LoadForm("NoSuchTable");
    EXPECT_TRUE(f.screen->loadFailed());
    EXPECT_FALSE(f.screen->isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(appState().gColumnCount, -1);
    ASSERT_FALSE(f.messages->shown.empty());
    EXPECT_EQ(f.messages->shown.back().icon, MsgIcon::Warning);
}

TEST(SearchScreen, UnsupportedColumnsShowTheirMark) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Categories");
    EXPECT_TRUE(f.screen->hasUnsupported());
    int ole = -1;
    for (int c = 0; c <= appState().gColumnCount; ++c)
        if (appState().gColumns[static_cast<size_t>(c)].Kind == kKindUnsupported) ole = c;
    ASSERT_NE(ole, -1);
    f.button("cmdSearchA_0")->click();
    ASSERT_GT(f.list().ListItemsCount(), 0);
    for (const QString& cell : f.column(ole)) EXPECT_EQ(cell, "未対応");
}

TEST(SearchScreen, ClosingShowsTheMainScreenAndKeepsThePosition) {
    SearchFixture f;
    if (!f.connect("jet4/northwind.mdb")) GTEST_SKIP() << "test database missing";
    appState().gOptSavePos = true;
    QWidget main;
    appState().gIsTable = true;
    f.screen = new frmMasterA(&main);
    f.screen->S_LoadForm("Shippers");
    ASSERT_TRUE(f.screen->isVisible());
    f.button("cmdEnd")->click();
    EXPECT_TRUE(main.isVisible());
    EXPECT_NE(F_IniGet("Position", "MASTER_A_WIDTH", "", appState().gIniPath), "");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.screen.isNull());
}

TEST(SearchScreen, OptionsScreenOpensFromTheMenuAndClosesBackToIt) {
    SearchFixture f;
    SEARCH_OR_SKIP(f, "Shippers");
    QString opened;
    QTimer::singleShot(0, [&opened] {
        QWidget* modal = QApplication::activeModalWidget();
        opened = modal ? modal->objectName() : QStringLiteral("(nothing modal)");
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    f.screen->findChild<QAction*>("mnuOption")->trigger();
    EXPECT_EQ(opened, "frmOption");
    EXPECT_TRUE(f.screen->isVisible());
}
