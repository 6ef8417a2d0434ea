// The table designer's pages, lists and refusals, and the statements both table screens write,
// without a database.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "designers/frm_column.h"
#include "designers/frm_create_tbl.h"
#include "designers/frm_dic_list.h"
#include "designers/table_design_sql.h"
#include "designers_fixture.h"
#include "sqlbench/frm_sql_display.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;
using quarnel::testing::DesignerFixture;
using quarnel::testing::kHandMadeDictionary;
using quarnel::testing::withModal;

namespace {

ColumnSpec spec(const char* text) { return *ColumnSpec::parse(QString::fromUtf8(text)); }

struct Designer : DesignerFixture {
    frmCreateTBL designer;
    template <typename T>
    T* control(const QString& name) {
        return designer.findChild<T*>(name);
    }
    clsListViewEX& list() { return designer.listView(); }
    // The column dialog opened by `open` registers `text` as if typed.
    void enterColumn(const std::function<void()>& open, const QString& text) {
        withModal<frmColumn>(open, [&](frmColumn& d) {
            d.S_Load(text);
            d.S_Register();
        });
    }
    void addColumn(const QString& text) { enterColumn([&] { designer.S_ColumnNew(); }, text); }
    QStringList names() {
        QStringList n;
        for (int r = 0; r < list().ListItemsCount(); ++r) n << list().ListItemsText(r, 0);
        return n;
    }
    QStringList keys() {
        QStringList k;
        auto* lst = control<QListWidget>("lstPK");
        for (int i = 0; i < lst->count(); ++i) k << lst->item(i)->text();
        return k;
    }
    QString shownSQL() {
        QString text;
        withModal<frmDisplay>([&] { designer.S_ShowSQL(); }, [&](frmDisplay& d) {
            text = d.fullText();
            d.reject();
        });
        return text;
    }
};

}  // namespace

TEST(TableDesignSQL, CreateTableAlignsNamesAndTypesByTheirWidestEntry) {
    const QString sql = F_CreateTableSQL("T", {spec("ID\t長整数型\t0\t×\t\t"), spec("NAME\tテキスト型\t50\t\t'x'\t")},
                                         PrimaryKeyClause{"PK_T", {"ID"}}, QString());
    EXPECT_EQ(sql, "CREATE TABLE [T]\r\n(\r\n [ID]   int         NOT NULL,\r\n [NAME] varchar(50) DEFAULT 'x',\r\n"
                   " CONSTRAINT [PK_T] PRIMARY KEY ([ID]))");
}

TEST(TableDesignSQL, CreateTableClosesAfterTheLastLineOrOnItsOwnAfterExtraText) {
    const std::vector<ColumnSpec> columns = {spec("コード\t長整数型\t4\t\t\t○"), spec("名前\tメモ型\t0\t\t\t")};
    struct Case {
        const char* extra;
        const char* expected;
    } cases[] = {
        // A size other than "0" is written whatever the type; the database judges it.
        {"", "CREATE TABLE [表]\r\n(\r\n [コード] int(4)   UNIQUE,\r\n [名前]   longtext)"},
        {"  CONSTRAINT UQ_1 UNIQUE (名前)\r\n",
         "CREATE TABLE [表]\r\n(\r\n [コード] int(4)   UNIQUE,\r\n [名前]   longtext,\r\nCONSTRAINT UQ_1 UNIQUE (名前)\r\n)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F_CreateTableSQL("表", columns, std::nullopt, QString::fromUtf8(c.extra)), QString::fromUtf8(c.expected));
}

TEST(TableDesignSQL, AlterStatementsForOneColumnOrConstraint) {
    EXPECT_EQ(F_AddColumnSQL("T", spec("C\tテキスト型\t20\t×\t\t")), "ALTER TABLE [T] ADD [C] varchar(20) NOT NULL");
    EXPECT_EQ(F_AddColumnSQL("T", spec("D\t日付型\t0\t×\t#2001/01/01#\t○")),
              "ALTER TABLE [T] ADD [D] datetime DEFAULT #2001/01/01# NOT NULL UNIQUE");
    EXPECT_EQ(F_DropColumnSQL("Order Details", "Discount"), "ALTER TABLE [Order Details] DROP COLUMN [Discount]");
    EXPECT_EQ(F_DropTableConstraintSQL("T", "PK_T", true), "ALTER TABLE [T] DROP CONSTRAINT [PK_T] CASCADE");
    EXPECT_EQ(F_DropTableConstraintSQL("T", "PK_T", false), "ALTER TABLE [T] DROP CONSTRAINT [PK_T]");
}

TEST(TableDesigner, StartsOnTheColumnPageWithTheKeyAndStatementCommandsOff) {
    Designer f;
    EXPECT_EQ(f.designer.windowTitle(), "テーブル作成画面");
    EXPECT_EQ(f.designer.currentPage(), frmCreateTBL::kColumnsPage);
    for (const char* off : {"cmdCreate_0", "cmdCreate_1", "cmdPKEdit_0", "cmdPKEdit_1", "cmdPKMove_0", "cmdPKMove_1"})
        EXPECT_FALSE(f.control<QPushButton>(off)->isEnabled()) << off;
    for (const char* off : {"mnuFileMove_1", "mnuFileExe_0", "mnuFileExe_1", "mnuPKEdit_0"})
        EXPECT_FALSE(f.control<QAction>(off)->isEnabled()) << off;
    EXPECT_TRUE(f.control<QAction>("mnuFileMove_0")->isEnabled());
    EXPECT_FALSE(f.control<QCheckBox>("chkPK")->isChecked());
    EXPECT_FALSE(f.control<QListWidget>("lstPK")->isEnabled());
    EXPECT_EQ(f.control<QAction>("mnuFileExe_0")->shortcut(), QKeySequence(Qt::Key_F8));
}

TEST(TableDesigner, NextRefusesAMissingOrLongNameAndAnEmptyColumnList) {
    Designer f;
    auto* name = f.control<QLineEdit>("txtTableName");
    const struct {
        QString name;
        const char* message;
    } cases[] = {
        {"   ", "テーブル名を入力して下さい！"},
        {QString(65, QChar(0x8868)), "テーブル名が長すぎます！(最大128バイト)"},
        {"'T", "テーブル名にシングルクォーテ－ションは使えません！"},
        {" T ", "カラムを設定して下さい！"},
    };
    for (const auto& c : cases) {
        name->setText(c.name);
        f.designer.S_NextPage();
        EXPECT_EQ(f.messages->lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(f.designer.currentPage(), frmCreateTBL::kColumnsPage);
    }
    EXPECT_EQ(name->text(), "T");
}

TEST(TableDesigner, ColumnNamesAreUniqueIgnoringCaseButARowMayRenameItself) {
    Designer f;
    f.addColumn("ID\t長整数型\t0\t×\t\t○");
    EXPECT_EQ(f.designer.F_Rows()[0].text(), "ID\t長整数型\t0\t×\t\t○");
    f.addColumn(" id \tテキスト型\t10\t\t\t");
    EXPECT_EQ(f.messages->lastText(), "既に同名のカラムが設定されています！");
    EXPECT_EQ(f.names(), QStringList({"ID"}));
    f.addColumn("NAME\tテキスト型\t10\t\t\t");
    f.list().LV_SetIndex(0);
    f.enterColumn([&] { f.designer.S_ColumnChange(); }, "id\t長整数型\t0\t×\t\t");
    EXPECT_EQ(f.names(), QStringList({"id", "NAME"}));
    f.list().LV_SetIndex(1);
    f.messages->shown.clear();
    f.enterColumn([&] { f.designer.S_ColumnChange(); }, "ID\tテキスト型\t10\t\t\t");
    EXPECT_EQ(f.messages->lastText(), "既に同名のカラムが設定されています！");
    EXPECT_EQ(f.names(), QStringList({"id", "NAME"}));
}

TEST(TableDesigner, MovesAndDeletesKeepASensibleSelection) {
    Designer f;
    for (const char* n : {"A", "B", "C"}) f.addColumn(QString::fromUtf8(n) + "\tバイト型\t0\t\t\t");
    f.list().LV_SetIndex(0);
    f.designer.S_ColumnMove(frmCreateTBL::kUp);
    EXPECT_EQ(f.names(), QStringList({"A", "B", "C"}));
    f.designer.S_ColumnMove(frmCreateTBL::kDown);
    EXPECT_EQ(f.names(), QStringList({"B", "A", "C"}));
    EXPECT_EQ(f.list().ListItemsSelectIndex(), 1);
    f.list().LV_SetIndex(2);
    f.designer.S_ColumnMove(frmCreateTBL::kDown);
    EXPECT_EQ(f.names(), QStringList({"B", "A", "C"}));
    f.designer.S_ColumnDelete();
    EXPECT_EQ(f.list().ListItemsSelectIndex(), 1);
    f.list().LV_SetIndex(0);
    f.designer.S_ColumnDelete();
    EXPECT_EQ(f.names(), QStringList({"A"}));
    EXPECT_EQ(f.list().ListItemsSelectIndex(), 0);
}

TEST(TableDesigner, KeyPageKeepsOnlyKeyColumnsThatStillExistExactly) {
    Designer f;
    f.control<QLineEdit>("txtTableName")->setText("T");
    for (const char* n : {"ID", "No", "Name"}) f.addColumn(QString::fromUtf8(n) + "\t長整数型\t0\t×\t\t");
    f.designer.S_NextPage();
    ASSERT_EQ(f.designer.currentPage(), frmCreateTBL::kKeyPage);
    EXPECT_TRUE(f.control<QPushButton>("cmdCreate_0")->isEnabled());
    EXPECT_FALSE(f.control<QAction>("mnuColEdit_0")->isEnabled());
    auto* chk = f.control<QCheckBox>("chkPK");
    chk->setChecked(true);
    EXPECT_TRUE(f.control<QListWidget>("lstPK")->isEnabled());
    auto* cbo = f.control<QComboBox>("cboPK");
    for (int i : {0, 1, 2, 0}) {
        cbo->setCurrentIndex(i);
        f.designer.S_KeyAdd();
    }
    EXPECT_EQ(f.keys(), QStringList({"ID", "No", "Name"}));
    f.designer.S_KeyMove(frmCreateTBL::kUp);
    EXPECT_EQ(f.keys(), QStringList({"ID", "Name", "No"}));
    f.designer.S_PreviousPage();
    EXPECT_EQ(f.designer.currentPage(), frmCreateTBL::kColumnsPage);
    f.list().LV_SetIndex(1);
    f.designer.S_ColumnDelete();
    f.list().LV_SetIndex(1);
    f.enterColumn([&] { f.designer.S_ColumnChange(); }, "NAME\t長整数型\t0\t×\t\t");
    f.designer.S_NextPage();
    EXPECT_EQ(f.keys(), QStringList({"ID"}));
    EXPECT_EQ(cbo->count(), 2);
}

TEST(TableDesigner, KeyChecksComeBeforeTheStatement) {
    Designer f;
    f.control<QLineEdit>("txtTableName")->setText("T");
    f.addColumn("ID\t長整数型\t0\t×\t\t");
    f.designer.S_NextPage();
    f.control<QCheckBox>("chkPK")->setChecked(true);
    f.designer.S_ShowSQL();
    EXPECT_EQ(f.messages->lastText(), "プライマリーキー名を入力して下さい！");
    f.control<QLineEdit>("txtPK")->setText("PK_T");
    f.designer.S_Create();
    EXPECT_EQ(f.messages->lastText(), "プライマリーキーを正しく設定して下さい！");
    f.designer.S_KeyAdd();
    EXPECT_EQ(f.shownSQL(), "CREATE TABLE [T]\r\n(\r\n [ID] int NOT NULL,\r\n CONSTRAINT [PK_T] PRIMARY KEY ([ID]))");
}

TEST(TableDesigner, PasteLabelsPutTheTemplateInFrontOfTheSelection) {
    Designer f;
    auto* box = f.control<QPlainTextEdit>("txtAddWhere");
    box->setPlainText("abc");
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    f.designer.S_Paste(1);
    EXPECT_EQ(box->toPlainText(), "CONSTRAINT UQ_制約名称 UNIQUE (カラム名)\nabc");
    box->clear();
    f.designer.S_Paste(0);
    EXPECT_EQ(box->toPlainText(),
              "CONSTRAINT FK_制約名称 FOREIGN KEY (カラム名) REFERENCES テーブル名(カラム名)\n");
}

TEST(TableDesigner, ColumnsGoToAndComeFromTheDictionary) {
    Designer f;
    f.writeDictionary(kHandMadeDictionary);
    withModal<frmDicList>([&] { f.designer.S_ColumnFromDictionary(); }, [](frmDicList& d) {
        d.listView().LV_SetIndex(0);
        d.S_Select();
    });
    EXPECT_EQ(f.designer.F_Rows().at(0).text(), "顧客コード\tテキスト型\t5\t×\t\t○");
    f.addColumn("備考\tメモ型\t0\t\t\t");
    f.list().LV_SetIndex(1);
    f.designer.S_ColumnToDictionary();
    EXPECT_EQ(f.messages->lastText(), "辞書へ登録しました。");
    f.list().LV_SetIndex(0);
    f.designer.S_ColumnToDictionary();
    EXPECT_EQ(f.messages->lastText(), "既に登録済みです！");
    EXPECT_EQ(f.dictionaryBytes(), kHandMadeDictionary + "\x94\xf5\x8dl\t\x83\x81\x83\x82\x8c^\t0\t\t\t\r\n");
}
