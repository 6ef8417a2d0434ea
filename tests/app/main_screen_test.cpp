// The main screen on the Northwind sample database, driven through its named controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <memory>

#include "browser/frm_main.h"
#include "browser/object_drop.h"
#include "catalog/object_lists.h"
#include "core/screen_navigator.h"
#include "core/settings.h"
#include "core/statements.h"
#include "data/frm_master_a.h"
#include "jet/ado_field_value.h"
#include "main_fixture.h"
#include "output/definition_sql.h"
#include "sqlbench/frm_sql_display.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;

namespace {

struct MainScreen : ConnectedFixture {
    std::unique_ptr<frmMain> screen;

    bool open(const char* relative = "jet4/northwind.mdb") {
        if (!connect(QString::fromUtf8(relative))) return false;
        screen = std::make_unique<frmMain>();
        screen->S_Load();
        return true;
    }
    template <typename T>
    T* control(const QString& name) const {
        return screen->findChild<T*>(name);
    }
    QString count() const { return control<QLabel>("lblObjectNum")->text(); }
    void chooseKind(int kind) {
        auto* kinds = control<QComboBox>("cboKind");
        kinds->setCurrentIndex(kind);
        emit kinds->activated(kind);
    }
    int rowOf(const QString& text, int column) {
        auto& list = screen->listView();
        for (int r = 0; r < list.ListItemsCount(); ++r)
            if (list.ListItemsText(r, column) == text) return r;
        return -1;
    }
};

#define OPEN_OR_SKIP(f) \
    if (!(f).open()) GTEST_SKIP() << "test database jet4/northwind.mdb missing"

struct Shown {
    QString text;
    QString title;
};

// Runs an action that shows the text display modally and reads what it showed.
Shown captureDisplay(const std::function<void()>& action) {
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto* display = qobject_cast<frmDisplay*>(QApplication::activeModalWidget());
        if (!display) return;
        shown.text = display->findChild<QPlainTextEdit*>("txtSQL")->toPlainText();
        shown.title = display->windowTitle();
        display->reject();
    });
    action();
    return shown;
}

}  // namespace

TEST(MainScreen, LoadListsTheTablesWithCountAndCaption) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    EXPECT_EQ(f.screen->windowTitle(), "メイン画面　　northwind");
    EXPECT_EQ(f.count(), "[00009件]");
    EXPECT_EQ(f.screen->listView().ListItemsCount(), 9);
    EXPECT_EQ(f.screen->ObjectKind(), 0);
    EXPECT_EQ(f.screen->F_SelectedName(), f.screen->listView().ListItemsText(0, 0));
    EXPECT_EQ(f.control<QComboBox>("cboUser")->currentText(), "全ユーザ");
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
}

TEST(MainScreen, CountTextHasAtLeastFiveDigits) {
    EXPECT_EQ(frmMain::F_CountText(0), "[00000件]");
    EXPECT_EQ(frmMain::F_CountText(12), "[00012件]");
    EXPECT_EQ(frmMain::F_CountText(123456), "[123456件]");
}

TEST(MainScreen, EveryKindListsWithItsCountAndCaptions) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    const struct {
        int kind;
        const char* saveItem;
        const char* openItem;
        const char* dropTip;
    } cases[] = {
        {0, "テーブル一覧ファイル出力(&S)", "データ編集前画面を開く(&O)", "テーブルを削除します"},
        {1, "ビュー一覧ファイル出力(&S)", "データ編集前画面を開く(&O)", "ビューを削除します"},
        {2, "インデックス一覧ファイル出力(&S)", "インデックス情報を開く(&O)", "インデックスを削除します"},
        {3, "制約一覧ファイル出力(&S)", "制約情報を開く(&O)", "制約を削除します"},
        {4, "プロシージャ一覧ファイル出力(&S)", "データ編集前画面を開く(&O)", "プロシージャを削除します"},
    };
    for (const auto& c : cases) {
        f.chooseKind(c.kind);
        const int rows = f.screen->listView().ListItemsCount();
        EXPECT_GT(rows, 0) << c.kind;
        EXPECT_EQ(f.count(), frmMain::F_CountText(rows));
        EXPECT_EQ(f.screen->findChild<QAction*>("mnuSave")->text(), QString(c.saveItem));
        EXPECT_EQ(f.screen->findChild<QAction*>("mnuTableExe_0")->text(), QString(c.openItem));
        EXPECT_EQ(f.control<QToolButton>("cmdTableExe_2")->toolTip(), QString(c.dropTip));
        EXPECT_EQ(f.control<QToolButton>("cmdSave")->toolTip(),
                  frmMain::F_KindText(c.kind) + "一覧をファイルに保存します");
    }
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
}

TEST(MainScreen, CommandsOnOnlyWhereTheyWork) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    auto on = [&](const char* name) { return f.control<QToolButton>(name)->isEnabled(); };
    f.chooseKind(2);
    EXPECT_TRUE(on("cmdTableExe_0"));
    EXPECT_TRUE(on("cmdTableExe_4"));
    EXPECT_FALSE(on("cmdTableExe_1"));
    f.chooseKind(3);
    EXPECT_TRUE(on("cmdTableExe_0"));
    EXPECT_FALSE(on("cmdTableExe_4"));
    f.chooseKind(4);
    EXPECT_FALSE(on("cmdTableExe_0"));
    EXPECT_TRUE(on("cmdTableExe_4"));
    EXPECT_FALSE(on("cmdSubForm_3"));
    EXPECT_TRUE(on("cmdFind"));
    EXPECT_TRUE(on("cmdSave"));
}

TEST(MainScreen, SqlButtonOpensTheSqlScreenInItsPlace) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    f.screen->show();
    auto* sql = f.control<QToolButton>("cmdSubForm_5");
    ASSERT_TRUE(sql->isEnabled());
    sql->click();
    QPointer<QWidget> exec;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmExeSQL" && w->isVisible()) exec = w;
    ASSERT_TRUE(exec);
    EXPECT_FALSE(f.screen->isVisible());
    exec->close();
    QApplication::processEvents();
    EXPECT_TRUE(f.screen->isVisible());
    delete exec.data();
}

TEST(MainScreen, SystemObjectsOnRequest) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    auto* system = f.control<QCheckBox>("chkSysTBL");
    EXPECT_EQ(system->text(), "システムオブジェクトも表示");
    system->click();
    EXPECT_GT(f.screen->listView().ListItemsCount(), 9);
    EXPECT_NE(f.rowOf("MSysObjects", 0), -1);
    EXPECT_EQ(f.count(), frmMain::F_CountText(f.screen->listView().ListItemsCount()));
    system->click();
    EXPECT_EQ(f.count(), "[00009件]");
}

TEST(MainScreen, FindWrapsAroundAndReportsMisses) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    auto& list = f.screen->listView();
    const int orders = f.rowOf("Orders", 0);
    const int details = f.rowOf("Order Details", 0);
    ASSERT_NE(orders, -1);
    ASSERT_NE(details, -1);
    const int first = std::min(orders, details);
    const int second = std::max(orders, details);

    list.LV_SetIndex(list.ListItemsCount() - 1);
    f.messages->inputs = {QString("ord")};
    f.control<QToolButton>("cmdFind")->click();
    EXPECT_EQ(list.ListItemsSelectIndex(), first);
    EXPECT_TRUE(f.messages->prompts.value(0).startsWith("オブジェクト検索"));

    f.messages->inputs = {QString("ORD")};
    f.screen->S_FindObject();
    EXPECT_EQ(list.ListItemsSelectIndex(), second);

    // The only match, already selected, is found again.
    const int shippers = f.rowOf("Shippers", 0);
    list.LV_SetIndex(shippers);
    f.messages->inputs = {QString("shipp")};
    f.screen->S_FindObject();
    EXPECT_EQ(list.ListItemsSelectIndex(), shippers);

    f.messages->inputs = {QString("zzz")};
    f.screen->S_FindObject();
    EXPECT_EQ(f.messages->lastText(), "zzzは見つかりませんでした。");
    EXPECT_EQ(list.ListItemsSelectIndex(), shippers);

    const size_t before = f.messages->shown.size();
    f.messages->inputs = {QString("")};
    f.screen->S_FindObject();
    f.screen->S_FindObject();  // cancelled
    EXPECT_EQ(f.messages->shown.size(), before);
}

TEST(MainScreen, SaveListWritesEveryNameAndAFinalBlankLine) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    f.chooseKind(3);  // constraints: the name is the second cell
    const QString target = f.dataDir.path() + "/constraints.txt";
    f.messages->files = {target};
    f.control<QToolButton>("cmdSave")->click();
    EXPECT_EQ(f.messages->lastText(), "出力しました。");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    auto& list = f.screen->listView();
    QString expected;
    for (int r = 0; r < list.ListItemsCount(); ++r) expected += list.ListItemsText(r, 1) + "\r\n";
    EXPECT_EQ(text, expected + "\r\n");

    f.messages->files = {QString()};
    const size_t before = f.messages->shown.size();
    f.screen->S_SaveList();  // cancelled
    EXPECT_EQ(f.messages->shown.size(), before);
}

TEST(MainScreen, SaveListRefusedForAnEmptyListAndAReadOnlyFile) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    const QString target = f.dataDir.path() + "/locked.txt";
    QFile locked(target);
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.write("keep");
    locked.close();
    QFile::setPermissions(target, QFile::ReadOwner);
    f.messages->files = {target};
    f.screen->S_SaveList();
    EXPECT_EQ(f.messages->lastText(), "読取専用ファイルです。");

    f.screen->listView().ListItemsClear();
    f.screen->S_SaveList();
    EXPECT_EQ(f.messages->lastText(), "オブジェクトがありません。");
}

TEST(MainScreen, OperationsWithoutASelectionAskForOne) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    f.chooseKind(2);
    f.screen->listView().ListItemsClear();
    f.screen->S_OpenObject();
    EXPECT_EQ(f.messages->lastText(), "インデックスを選択して下さい！");
    f.screen->S_ShowCreateSQL();
    EXPECT_EQ(f.messages->lastText(), "インデックスを選択して下さい！");
    EXPECT_EQ(f.screen->F_SelectedName(), "");
}

TEST(MainScreen, IndexDetailsAndCreationSql) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    f.chooseKind(2);
    auto& list = f.screen->listView();
    int row = -1;
    for (int r = 0; r < list.ListItemsCount() && row < 0; ++r)
        if (list.ListItemsText(r, 3) == "Shippers" && list.ListItemsText(r, 1) == "PK/UQ") row = r;
    ASSERT_NE(row, -1);
    list.LV_SetIndex(row);
    const QString name = list.ListItemsText(row, 0);
    const QString columns = F_IndexColumns(name, 0);

    const Shown details = captureDisplay([&] { f.control<QToolButton>("cmdTableExe_0")->click(); });
    EXPECT_EQ(details.title, "インデックスの詳細");
    const QString expected = "インデックス名　　　" + name + "\r\nユニーク　　　　　　PK/UQ\r\nインデックス種類　　\r\n"
                             "テーブル　　　　　　Shippers\r\nカラム　　　　　　　" + columns + "\r\n";
    EXPECT_EQ(details.text, QString(expected).replace("\r\n", "\n"));

    const Shown sql = captureDisplay([&] { f.control<QToolButton>("cmdTableExe_4")->click(); });
    EXPECT_EQ(sql.title, "SQL文");
    EXPECT_TRUE(sql.text.startsWith("CREATE UNIQUE INDEX [" + name + "]\nON [Shippers]("));
    EXPECT_TRUE(sql.text.endsWith(");"));
    EXPECT_TRUE(sql.text.contains("[ShipperID] ASC"));
}

TEST(MainScreen, ConstraintDetails) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    f.chooseKind(3);
    auto& list = f.screen->listView();
    int row = -1;
    for (int r = 0; r < list.ListItemsCount() && row < 0; ++r)
        if (list.ListItemsText(r, 0) == "PK" && list.ListItemsText(r, 2) == "Order Details") row = r;
    ASSERT_NE(row, -1);
    list.LV_SetIndex(row);
    const QString name = list.ListItemsText(row, 1);
    EXPECT_EQ(f.screen->F_SelectedName(), name.trimmed());
    const Shown details = captureDisplay([&] { emit list.DBClick(); });
    EXPECT_EQ(details.title, "制約の詳細");
    EXPECT_EQ(details.text, "制約名称　　" + name + "\n制約種類　　プリイマリーキー制約\nテーブル　　Order Details\n"
                            "カラム　　　ORDERID, PRODUCTID");
}

TEST(MainScreen, ConstraintKindTexts) {
    ScopedScriptedMessages messages;  // no connection: the column lookup warns
    const struct {
        const char* code;
        const char* text;
    } cases[] = {{"PK", "プリイマリーキー制約"}, {"FK", "外部参照制約"}, {"CK", "チェック制約"}, {"UQ", "一意制約"}, {"XX", "XX"}};
    for (const auto& c : cases)
        EXPECT_TRUE(frmMain::F_ConstraintDetails(c.code, "N", "T").contains(QString("制約種類　　") + c.text + "\r\n"));
}

TEST(MainScreen, ProcedureCreationSqlAndNothingOnOpen) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    f.chooseKind(4);
    const QString name = f.screen->F_SelectedName();
    ASSERT_FALSE(name.isEmpty());
    const Shown sql = captureDisplay([&] { f.control<QToolButton>("cmdTableExe_4")->click(); });
    EXPECT_EQ(sql.title, "プロシージャ作成用SQL");
    EXPECT_EQ(sql.text, QString(F_ProcedureSQL(name)).replace("\r\n", "\n"));
    const size_t before = f.messages->shown.size();
    emit f.screen->listView().DBClick();  // a procedure has nothing to open: no display, no box
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(f.messages->shown.size(), before);
}

TEST(MainScreen, ProceduresOnAnAccess97ConnectionWarn) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    appState().gAccessVersion = 97;
    f.chooseKind(4);
    EXPECT_EQ(f.messages->lastText(), "プロシージャは ACCESS 2000 からサポートされている機能です！");
    EXPECT_EQ(f.count(), "[00000件]");
}

TEST(MainScreen, CopyObjectName) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    f.screen->listView().LV_SetIndex(f.rowOf("Products", 0));
    f.screen->findChild<QAction*>("mnuCopyName")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Products");
}

TEST(MainScreen, EmptyDatabaseWarnsOnLoad) {
    MainScreen f;
    if (!f.open("jet4/emptyJet4.mdb")) GTEST_SKIP() << "test database jet4/emptyJet4.mdb missing";
    EXPECT_EQ(f.count(), "[00000件]");
    EXPECT_EQ(f.messages->lastText(), "テーブルが１つもありません！");
}

TEST(MainScreen, HelpFileMissingWarns) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    f.screen->findChild<QAction*>("mnuHelp")->trigger();
    EXPECT_EQ(f.messages->lastText(), "ファイルが見つかりません。");
}

TEST(MainScreen, CloseDisconnectsAndKeepsThePositionWhenAsked) {
    MainScreen f;
    if (!f.connect("jet4/northwind.mdb")) GTEST_SKIP() << "test database jet4/northwind.mdb missing";
    F_IniPut("Option", "SAVEP", "1", appState().gIniPath);
    appState().gOptSavePos = true;
    QWidget login;
    ScreenNavigator::setMainScreenFactory(CreateMainScreen);
    QPointer<QWidget> main = ScreenNavigator::showMainScreen(&login);
    ASSERT_NE(qobject_cast<frmMain*>(main.data()), nullptr);
    EXPECT_FALSE(login.isVisible());
    main->setGeometry(120, 90, 700, 500);
    main->findChild<QToolButton*>("cmdExit")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
    EXPECT_EQ(appState().gConn, nullptr);
    EXPECT_TRUE(login.isVisible());
    EXPECT_NE(F_IniGet("Position", "MAIN_WIDTH", "", appState().gIniPath), "");
    ScreenNavigator::setMainScreenFactory({});
}

TEST(MainScreen, DropStatementsByType) {
    EXPECT_EQ(F_DropStatement("Order Details", "TABLE"), "DROP TABLE [Order Details]");
    EXPECT_EQ(F_DropStatement("Q", "VIEW"), "DROP VIEW [Q]");
    EXPECT_EQ(F_DropStatement("P", "PROCE"), "DROP PROCEDURE [P]");
    EXPECT_EQ(F_DropStatement("P", "OTHER"), "");
}

TEST(MainScreen, DestructiveOperationsAskFirstAndNoKeepsEverything) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    auto& list = f.screen->listView();
    list.LV_SetIndex(f.rowOf("Shippers", 0));
    f.messages->answers = {MsgAnswer::No};
    f.control<QToolButton>("cmdTableExe_1")->click();
    ASSERT_FALSE(f.messages->shown.empty());
    EXPECT_EQ(f.messages->shown.back().text, "[Shippers]の全データを本当に削除しても良いですか？\r\n(実行すると元には戻せません)");
    EXPECT_EQ(f.messages->shown.back().defaultAnswer, MsgAnswer::No);
    f.messages->answers = {MsgAnswer::No};
    f.control<QToolButton>("cmdTableExe_2")->click();
    EXPECT_EQ(f.messages->lastText(), "[Shippers]を本当に削除しても良いですか？\r\n(実行すると元には戻せません)");
    EXPECT_EQ(list.ListItemsCount(), 9);

    f.chooseKind(1);
    f.screen->S_DeleteAllRows();
    EXPECT_EQ(f.messages->lastText(), "ビューでは使用できません。");
}

TEST(MainScreen, DroppingAViewRemovesItsRowOrReportsTheEngine) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    f.chooseKind(1);
    auto& list = f.screen->listView();
    const int rows = list.ListItemsCount();
    ASSERT_GT(rows, 1);
    list.LV_SetIndex(0);
    const QString name = f.screen->F_SelectedName();
    f.messages->answers = {MsgAnswer::Yes};
    f.control<QToolButton>("cmdTableExe_2")->click();
    if (list.ListItemsCount() == rows) {
        // The engine refused: the statement service showed why and the list is unchanged.
        EXPECT_NE(f.messages->lastText(), "ビュー[" + name + "]を削除しました");
        return;
    }
    EXPECT_EQ(list.ListItemsCount(), rows - 1);
    EXPECT_EQ(list.ListItemsSelectIndex(), 0);
    EXPECT_EQ(f.messages->lastText(), "ビュー[" + name + "]を削除しました");
    EXPECT_EQ(f.count(), frmMain::F_CountText(rows));  // the count waits for the next fill
}

TEST(MainScreen, OpeningATableOrViewHidesTheMainScreenUntilTheSearchCloses) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    appState().gPathD = appState().gAppPath;
    f.screen->show();
    auto& list = f.screen->listView();
    list.LV_SetIndex(f.rowOf("Orders", 0));
    f.control<QToolButton>("cmdTableExe_0")->click();
    QPointer<frmMasterA> search = f.screen->searchScreen();
    ASSERT_FALSE(search.isNull());
    EXPECT_FALSE(f.screen->isVisible());
    EXPECT_TRUE(f.screen->isEnabled());
    EXPECT_TRUE(search->isVisible());
    EXPECT_TRUE(appState().gIsTable);
    EXPECT_EQ(search->windowTitle(), "Orders テーブル ： データ編集前画面（検索 ・ 一覧）");
    search->findChild<QPushButton*>("cmdEnd")->click();
    EXPECT_TRUE(f.screen->isVisible());

    f.chooseKind(1);
    list.LV_SetIndex(f.rowOf("Current Product List", 0));
    emit list.DBClick();
    QPointer<frmMasterA> view = f.screen->searchScreen();
    ASSERT_FALSE(view.isNull());
    EXPECT_TRUE(search.isNull());  // an earlier search screen is discarded
    EXPECT_FALSE(appState().gIsTable);
    EXPECT_EQ(view->windowTitle(), "Current Product List ビュー ： データ編集前画面（検索 ・ 一覧）");
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    view->close();
    EXPECT_TRUE(f.screen->isVisible());
}

TEST(MainScreen, DeleteAllRowsEmptiesTheTable) {
    MainScreen f;
    OPEN_OR_SKIP(f);
    f.screen->listView().LV_SetIndex(f.rowOf("Order Details", 0));
    f.messages->answers = {MsgAnswer::Yes};
    f.screen->findChild<QAction*>("mnuTableExe_1")->trigger();
    EXPECT_EQ(f.messages->lastText(), "Order Details のデータを全件削除しました") << f.messages->lastText().toStdString();
    jet::ado::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT COUNT(*) FROM [Order Details]", appState().gConnectString.toStdString(),
                        jet::ado::CursorType::Dynamic, jet::ado::LockType::ReadOnly));
    EXPECT_EQ(adotest::fieldValue(rs, 0).asLong(), 0);
}
