// The table designer and table alteration reached from the main screen, on copies of the
// Northwind sample, a Japanese file and an Access 97 file: a table of every type with a key,
// a clone with a foreign key to it, columns added and dropped, a key dropped with CASCADE. After
// every step the file passes every oracle and the main screen lists the table.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <memory>

#include "browser/frm_main.h"
#include "catalog/table_def.h"
#include "designers/frm_alter.h"
#include "designers/frm_column.h"
#include "designers/frm_create_tbl.h"
#include "designers_fixture.h"
#include "file_oracles.h"
#include "main_fixture.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;
using quarnel::testing::expectSoundFile;
using quarnel::testing::mdbSchema;
using quarnel::testing::withModal;

namespace {

template <typename T>
T* openWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return qobject_cast<T*>(w);
    return nullptr;
}

void enterColumn(const std::function<void()>& open, const QString& text) {
    withModal<frmColumn>(open, [&](frmColumn& d) {
        d.S_Load(text);
        d.S_Register();
    });
}

struct Session : ConnectedFixture {
    std::unique_ptr<frmMain> main;
    bool open(const char* file, bool access97) {
        if (!connect(QString::fromUtf8(file), access97)) return false;
        main = std::make_unique<frmMain>();
        main->S_Load();
        main->show();
        messages->shown.clear();
        return true;
    }
    QStringList listed() {
        QStringList names;
        for (int r = 0; r < main->listView().ListItemsCount(); ++r) names << main->listView().ListItemsText(r, 0);
        return names;
    }
    void select(const QString& name) {
        auto& list = main->listView();
        for (int r = 0; r < list.ListItemsCount(); ++r)
            if (list.ListItemsText(r, 0) == name) list.LV_SetIndex(r);
    }
    // Sound by every oracle, its structure read by mdbtools, and listed by the main screen.
    void expectTable(const QString& table) {
        expectSoundFile(mdbPath);
        const std::string schema = mdbSchema(mdbPath);
        if (!schema.empty()) EXPECT_NE(schema.find("[" + table.toStdString() + "]"), std::string::npos) << schema;
        EXPECT_TRUE(listed().contains(table)) << table.toStdString();
    }
};

struct FileCase {
    const char* file;
    bool access97;
    const char* table;
    const char* clone;
    bool japanese;  // names its columns in Japanese
};

enum ColumnName { kYesNo, kByte, kShort, kCounter, kSingle, kDouble, kDecimal, kMoney, kDate, kText, kMemo, kOle, kAdded };

QString columnName(const FileCase& c, ColumnName n) {
    const char* const ascii[] = {"YesNo", "Tiny", "Short", "Counter", "Single", "Double", "Exact",
                                 "Money", "Day",  "Title", "Note",    "Picture", "Extra"};
    const char* const japanese[] = {"有無", "バイト", "整数", "連番", "単精度", "倍精度", "十進",
                                    "通貨", "日付",   "名前", "メモ", "画像",   "追加"};
    return QString::fromUtf8(c.japanese ? japanese[n] : ascii[n]);
}

// Every type of the designer, with sizes, NOT NULL, defaults and a UNIQUE mark among them.
QStringList everyType(const FileCase& c) {
    auto n = [&](ColumnName name) { return columnName(c, name); };
    QStringList specs = {n(kYesNo) + "\tYes/No型\t0\t\t\t",
                         n(kByte) + "\tバイト型\t0\t\t1\t",
                         n(kShort) + "\t整数型\t0\t×\t\t",
                         "ID\t長整数型\t0\t×\t\t",
                         n(kCounter) + "\tオートナンバー型\t0\t\t\t",
                         n(kSingle) + "\t単精度浮動小数点型\t0\t\t\t",
                         n(kDouble) + "\t倍精度浮動小数点型\t0\t\t\t",
                         n(kDecimal) + "\t十進型\t0\t\t\t",
                         n(kMoney) + "\t通貨型\t0\t\t0\t",
                         n(kDate) + "\t日付型\t0\t\t2001/01/01\t",
                         n(kText) + "\tテキスト型\t20\t\tx\t○",
                         n(kMemo) + "\tメモ型\t0\t\t\t",
                         n(kOle) + "\tOLEオブジェクト型\t0\t\t\t"};
    if (c.access97) specs.removeAt(7);  // Jet 3 has no decimal columns
    return specs;
}

class TableFiles : public ::testing::TestWithParam<FileCase> {};

}  // namespace

TEST_P(TableFiles, DesignCloneAlterAndDropAKeyWithCascade) {
    const FileCase& c = GetParam();
    Session f;
    if (!f.open(c.file, c.access97)) GTEST_SKIP() << "test database missing: " << c.file;
    const QString table = QString::fromUtf8(c.table);
    const QString clone = QString::fromUtf8(c.clone);
    auto name = [&](ColumnName n) { return columnName(c, n); };

    // A table of every type with a key, through the designer opened from the main screen.
    f.main->findChild<QToolButton*>("cmdSubForm_0")->click();
    QPointer<frmCreateTBL> designer = openWindow<frmCreateTBL>("frmCreateTBL");
    ASSERT_TRUE(designer);
    EXPECT_FALSE(f.main->isVisible());
    designer->findChild<QLineEdit*>("txtTableName")->setText(table);
    for (const QString& spec : everyType(c)) enterColumn([&] { designer->S_ColumnNew(); }, spec);
    if (c.access97) {
        // Asked for anyway, a decimal column is refused by the database with its reason.
        enterColumn([&] { designer->S_ColumnNew(); }, name(kDecimal) + "\t十進型\t0\t\t\t");
        designer->S_NextPage();
        designer->S_Create();
        EXPECT_TRUE(f.messages->lastText().contains("Access 97 のデータベースには十進型を作成できません。"))
            << f.messages->lastText().toStdString();
        designer->S_PreviousPage();
        designer->listView().LV_SetIndex(designer->listView().ListItemsCount() - 1);
        designer->S_ColumnDelete();
    }
    designer->S_NextPage();
    designer->findChild<QCheckBox*>("chkPK")->setChecked(true);
    designer->findChild<QLineEdit*>("txtPK")->setText("PK_" + table);
    designer->findChild<QComboBox*>("cboPK")->setCurrentText("ID");
    designer->S_KeyAdd();
    f.messages->shown.clear();
    designer->findChild<QPushButton*>("cmdCreate_0")->click();
    EXPECT_EQ(f.messages->lastText(), "テーブルを作成しました。");
    EXPECT_EQ(designer->currentPage(), frmCreateTBL::kColumnsPage);
    f.expectTable(table);
    designer->close();
    QApplication::processEvents();
    EXPECT_TRUE(f.main->isVisible());

    // Its clone, with a key of its own and a foreign key back to the first table.
    f.select(table);
    f.main->findChild<QToolButton*>("cmdTableClone")->click();
    designer = openWindow<frmCreateTBL>("frmCreateTBL");
    ASSERT_TRUE(designer);
    const std::vector<ColumnSpec> cloned = designer->F_Rows();
    ASSERT_EQ(cloned.size(), static_cast<size_t>(everyType(c).size()));
    EXPECT_EQ(cloned[3].text(), "ID\t長整数型\t0\t×\t\t");
    const ColumnSpec& text = cloned[c.access97 ? 9 : 10];
    EXPECT_EQ(text.Name, name(kText));
    EXPECT_EQ(text.Size, "20");
    EXPECT_TRUE(text.UniqueMark.isEmpty());
    EXPECT_TRUE(designer->findChild<QLineEdit*>("txtTableName")->text().isEmpty());
    designer->findChild<QLineEdit*>("txtTableName")->setText(clone);
    designer->listView().LV_SetIndex(3);
    designer->S_ColumnMove(frmCreateTBL::kUp);
    designer->S_NextPage();
    designer->findChild<QCheckBox*>("chkPK")->setChecked(true);
    designer->findChild<QLineEdit*>("txtPK")->setText("PK_" + clone);
    designer->findChild<QComboBox*>("cboPK")->setCurrentText(name(kShort));
    designer->S_KeyAdd();
    designer->findChild<QPlainTextEdit*>("txtAddWhere")
        ->setPlainText("CONSTRAINT [FK_" + clone + "] FOREIGN KEY ([ID]) REFERENCES [" + table + "]([ID])");
    designer->S_Create();
    EXPECT_EQ(f.messages->lastText(), "テーブルを作成しました。");
    f.expectTable(clone);
    appState().gIsTable = true;
    ASSERT_TRUE(S_LoadTableDef(clone).isEmpty());
    EXPECT_EQ(appState().gColumns[2].Name, "ID");  // moved up one place in the designer
    EXPECT_EQ(appState().gColumns[2].FKTable.toUpper(), table.toUpper());
    designer->close();
    QApplication::processEvents();

    // Alteration of the clone: one column added, one dropped.
    f.select(clone);
    f.main->findChild<QToolButton*>("cmdTableExe_3")->click();
    QPointer<frmAlter> alter = openWindow<frmAlter>("frmAlter");
    ASSERT_TRUE(alter);
    EXPECT_EQ(alter->windowTitle(), "テーブル定義変更【" + clone + "テーブル】");
    enterColumn([&] { alter->S_ColumnAdd(); }, name(kAdded) + "\tテキスト型\t30\t\t\t");
    auto& columns = alter->listView();
    int memo = -1;
    for (int r = 0; r < columns.ListItemsCount(); ++r)
        if (columns.ListItemsText(r, frmAlter::kName) == name(kMemo)) memo = r;
    ASSERT_GE(memo, 0);
    columns.LV_SetIndex(memo);
    alter->S_ToggleDrop();
    f.messages->shown.clear();
    alter->findChild<QPushButton*>("cmdExe")->click();
    EXPECT_EQ(f.messages->lastText(), "テーブルの変更が完了しました。");
    ASSERT_EQ(f.messages->shown.size(), 1u);
    QStringList after;
    for (int r = 0; r < columns.ListItemsCount(); ++r) after << columns.ListItemsText(r, frmAlter::kName);
    EXPECT_FALSE(after.contains(name(kMemo)));
    EXPECT_EQ(after.last(), name(kAdded));
    EXPECT_TRUE(columns.ListItemsText(columns.ListItemsCount() - 1, frmAlter::kMark).isEmpty());
    f.expectTable(clone);
    const std::string schema = mdbSchema(f.mdbPath);
    if (!schema.empty()) EXPECT_NE(schema.find(name(kAdded).toStdString()), std::string::npos);
    alter->close();
    QApplication::processEvents();

    // The first table's key, still referenced by the clone, goes only with CASCADE.
    f.select(table);
    f.main->S_AlterTable();
    alter = openWindow<frmAlter>("frmAlter");
    ASSERT_TRUE(alter);
    alter->S_SetMode(frmAlter::kConstraintMode);
    QListWidget* constraints = alter->constraintList();
    int key = -1;
    for (int i = 0; i < constraints->count(); ++i)
        if (constraints->item(i)->text().contains("PK_" + table)) key = i;
    ASSERT_GE(key, 0);
    constraints->setCurrentRow(key);
    f.messages->answers = {MsgAnswer::Yes};
    alter->S_DropConstraint();
    EXPECT_TRUE(f.messages->lastText().startsWith("-")) << f.messages->lastText().toStdString();
    alter->findChild<QCheckBox*>("chkCascade")->setChecked(true);
    f.messages->answers = {MsgAnswer::Yes};
    f.messages->shown.clear();
    alter->S_DropConstraint();
    ASSERT_EQ(f.messages->shown.size(), 2u);
    EXPECT_EQ(f.messages->shown[0].text, "一旦削除すると元には戻せません。\r\nそれでも実行しますか？");
    EXPECT_EQ(f.messages->shown[1].text, "制約を削除しました。");
    for (int i = 0; i < constraints->count(); ++i) EXPECT_FALSE(constraints->item(i)->text().contains("PK_" + table));
    f.expectTable(table);
    S_LoadConstraints(clone);
    for (int i = 0; i <= appState().gConstraintCount; ++i) EXPECT_NE(appState().gConstraints[i].Type, "R");
    alter->close();
    QApplication::processEvents();
    EXPECT_TRUE(f.main->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Files, TableFiles,
    ::testing::Values(FileCase{"jet4/northwind.mdb", false, "AllTypes", "AllTypesCopy", false},
                      FileCase{"japanese/satoron_satorun_Northwind_ja.mdb", false, "全型", "全型の複製", true},
                      FileCase{"jet3/testV1997.mdb", true, "AllTypes", "AllTypesCopy", false}));

TEST(TableDesignEntries, TheDesignerAlwaysAlterationAndCloneOnlyForTables) {
    Session f;
    if (!f.open("jet4/northwind.mdb", false)) GTEST_SKIP() << "test database jet4/northwind.mdb missing";
    for (int kind = 0; kind < frmMain::kKindCount; ++kind) {
        auto* kinds = f.main->findChild<QComboBox*>("cboKind");
        kinds->setCurrentIndex(kind);
        emit kinds->activated(kind);
        EXPECT_TRUE(f.main->findChild<QToolButton*>("cmdSubForm_0")->isEnabled());
        EXPECT_TRUE(f.main->findChild<QAction*>("mnuSubForm_0")->isEnabled());
        for (const char* name : {"cmdTableExe_3", "cmdTableClone"})
            EXPECT_EQ(f.main->findChild<QToolButton*>(name)->isEnabled(), kind == 0) << name << kind;
        for (const char* name : {"mnuTableExe_3", "mnuTableClone"})
            EXPECT_EQ(f.main->findChild<QAction*>(name)->isEnabled(), kind == 0) << name << kind;
    }
    // Reached some other way on another kind, alteration says it does not apply.
    auto* kinds = f.main->findChild<QComboBox*>("cboKind");
    kinds->setCurrentIndex(1);
    emit kinds->activated(1);
    f.main->listView().LV_SetIndex(0);
    f.main->S_AlterTable();
    EXPECT_EQ(f.messages->lastText(), "ビューでは使用できません。");
    EXPECT_EQ(openWindow<frmAlter>("frmAlter"), nullptr);
}

TEST(TableDesignClone, AnAccessTablesExpressionDefaultsMakeAWorkingStatement) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "japanese/satoron_satorun_Northwind_ja.mdb");
    appState().gIsTable = true;
    ASSERT_TRUE(S_LoadTableDef("商品").isEmpty());
    frmCreateTBL designer;
    designer.S_TableClone();
    const std::vector<ColumnSpec> rows = designer.F_Rows();
    ASSERT_EQ(rows.back().Name, "生産中止");
    EXPECT_EQ(rows.back().text(), "生産中止\tYes/No型\t0\t×\tNo\t");  // stored by Access as "=No"
    designer.findChild<QLineEdit*>("txtTableName")->setText("商品の複製");
    designer.S_NextPage();
    designer.S_Create();
    EXPECT_EQ(f.messages->lastText(), "テーブルを作成しました。");
    expectSoundFile(f.mdbPath);
}

namespace {

struct Alter : ConnectedFixture {
    frmAlter screen;
    bool open(const char* table) {
        if (!connect(QStringLiteral("jet4/northwind.mdb"))) return false;
        screen.S_ShowForm(QString::fromUtf8(table));
        messages->shown.clear();
        return true;
    }
    clsListViewEX& list() { return screen.listView(); }
};

#define ALTER_OR_SKIP(f, table) \
    if (!(f).open(table)) GTEST_SKIP() << "test database jet4/northwind.mdb missing"

}  // namespace

TEST(TableAlteration, ListsTheColumnsAndConstraintsOfTheTable) {
    Alter f;
    ALTER_OR_SKIP(f, "Order Details");
    EXPECT_EQ(f.screen.findChild<QLabel*>("lblOther")->text(), "ALTER TABLE [Order Details] ");
    EXPECT_EQ(f.list().ListItemsCount(), 5);
    EXPECT_EQ(f.list().ListItemsText(0, frmAlter::kName), "OrderID");
    EXPECT_EQ(f.list().ListItemsText(0, frmAlter::kKey), "○");
    EXPECT_EQ(f.list().ListItemsText(0, frmAlter::kForeign), "Orders");
    EXPECT_EQ(f.list().ListItemsSelectIndex(), 0);
    bool sawKey = false;
    for (int i = 0; i < f.screen.constraintList()->count(); ++i) {
        const QStringList parts = f.screen.constraintList()->item(i)->text().split('\t');
        ASSERT_EQ(parts.size(), 3);
        EXPECT_GE(parts[1].size(), 30);
        sawKey |= parts[0] == "P" && parts[2] == "ORDERID, PRODUCTID";
    }
    EXPECT_TRUE(sawKey);
}

TEST(TableAlteration, RefusalsAndMarksOfTheColumnMode) {
    Alter f;
    ALTER_OR_SKIP(f, "Shippers");
    f.screen.S_ApplyColumnChanges();
    EXPECT_EQ(f.messages->lastText(), "追加・または削除するカラムがありません！");
    for (int r = 0; r < f.list().ListItemsCount(); ++r) {
        f.list().LV_SetIndex(r);
        f.screen.S_ToggleDrop();
    }
    f.screen.S_ApplyColumnChanges();
    EXPECT_EQ(f.messages->lastText(), "全カラムを削除することはできません！");
    f.screen.S_ToggleDrop();
    EXPECT_EQ(f.list().ListItemsText(f.list().ListItemsCount() - 1, frmAlter::kMark), "");
    // An existing column is the table's own: changing it opens nothing.
    bool opened = false;
    withModal<frmColumn>([&] { f.screen.S_ColumnChange(); }, [&](frmColumn& d) {
        opened = true;
        d.reject();
    });
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    enterColumn([&] { f.screen.S_ColumnAdd(); }, "phone\tテキスト型\t10\t\t\t");
    EXPECT_EQ(f.messages->lastText(), "既に同名のカラムが設定されています！");
    enterColumn([&] { f.screen.S_ColumnAdd(); }, "Fax\tテキスト型\t10\t\t\t");
    const int added = f.list().ListItemsCount() - 1;
    EXPECT_EQ(f.list().ListItemsText(added, frmAlter::kMark), "追加");
    f.list().LV_SetIndex(added);
    enterColumn([&] { f.screen.S_ColumnChange(); }, "Fax\tテキスト型\t24\t\t\t");
    EXPECT_EQ(f.list().ListItemsText(added, frmAlter::kSize), "24");
    f.messages->answers = {MsgAnswer::No};
    f.screen.S_ToggleDrop();
    EXPECT_EQ(f.messages->lastText(), "追加したカラムを削除しても良いですか？");
    EXPECT_EQ(f.list().ListItemsCount(), added + 1);
    f.messages->answers = {MsgAnswer::Yes};
    f.screen.S_ToggleDrop();
    EXPECT_EQ(f.list().ListItemsCount(), added);
}

TEST(TableAlteration, AFailedDropStillRunsTheAdditionsButIsNotReportedComplete) {
    Alter f;
    ALTER_OR_SKIP(f, "Shippers");
    f.list().LV_SetIndex(0);  // ShipperID: the key, referenced by Orders
    f.screen.S_ToggleDrop();
    enterColumn([&] { f.screen.S_ColumnAdd(); }, "Fax\tテキスト型\t24\t\t\t");
    f.screen.S_ApplyColumnChanges();
    ASSERT_EQ(f.messages->shown.size(), 1u) << f.messages->lastText().toStdString();
    EXPECT_TRUE(f.messages->shown[0].text.endsWith("\r\n\r\nALTER TABLE [Shippers] DROP COLUMN [ShipperID]"))
        << f.messages->shown[0].text.toStdString();
    EXPECT_EQ(f.list().ListItemsText(0, frmAlter::kMark), "削除");
    EXPECT_EQ(f.list().ListItemsText(f.list().ListItemsCount() - 1, frmAlter::kMark), "");
    EXPECT_EQ(appState().gColumns[static_cast<size_t>(appState().gColumnCount)].Name, "Fax");
    expectSoundFile(f.mdbPath);
}

TEST(TableAlteration, ConstraintModeRefusalsAndTheFreeStatement) {
    Alter f;
    ALTER_OR_SKIP(f, "Shippers");
    f.screen.constraintList()->clearSelection();
    f.screen.constraintList()->setCurrentRow(-1);
    f.screen.S_DropConstraint();
    EXPECT_EQ(f.messages->lastText(), "制約を選択して下さい！");
    f.screen.constraintList()->clear();
    f.screen.S_DropConstraint();
    EXPECT_EQ(f.messages->lastText(), "制約がありません！");

    auto* box = f.screen.findChild<QPlainTextEdit*>("txtSQL");
    box->setPlainText("\n  \n");
    f.screen.S_ExecuteFreeSQL();
    EXPECT_EQ(f.messages->lastText(), "SQL文が入力されていません！");
    box->clear();
    f.screen.S_Paste(2);
    EXPECT_EQ(box->toPlainText(), "ADD CONSTRAINT UQ_制約名称 UNIQUE (カラム名)\n");
    box->setPlainText("ADD COLUMN X int");
    f.screen.S_ExecuteFreeSQL();
    EXPECT_EQ(f.messages->lastText(), "SQL文を実行しました。");
    box->setPlainText("ADD CONSTRAINT UQ_X\nUNIQUE (X)");
    f.screen.S_ExecuteFreeSQL();
    EXPECT_EQ(f.messages->lastText(), "SQL文を実行しました。");
    appState().gIsTable = true;
    ASSERT_TRUE(S_LoadTableDef("Shippers").isEmpty());
    EXPECT_EQ(appState().gColumns[static_cast<size_t>(appState().gColumnCount)].Name, "X");
    QStringList unique;
    for (int i = 0; i <= appState().gConstraintCount; ++i)
        if (appState().gConstraints[i].Type == "U") unique << appState().gConstraints[i].Name + ":" + appState().gConstraints[i].Columns;
    EXPECT_EQ(unique, QStringList({"UQ_X:X"}));
    expectSoundFile(f.mdbPath);
}
