// Renders the column dialog, the dictionary editor and picker, column information, the table
// designer and table alteration to PNG files for the documentation when QRNL_SCREENSHOT_DIR
// names a folder; skipped otherwise.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "catalog/table_def.h"
#include "designers/frm_alter.h"
#include "designers/frm_column.h"
#include "designers/frm_create_tbl.h"
#include "designers/frm_desc.h"
#include "designers/frm_dic_list.h"
#include "designers/frm_dic_mst.h"
#include "designers_fixture.h"
#include "main_fixture.h"
#include "screenshot_support.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;
using quarnel::testing::grabTo;
using quarnel::testing::withModal;

TEST(DesignerScreenshots, ColumnDialogAndTheDictionaryScreens) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::DesignerFixture f;
    f.writeDictionary(quarnel::testing::kHandMadeDictionary);

    frmColumn column;
    column.S_Load("会社名\tテキスト型\t40\t×\t'未設定'\t");
    EXPECT_TRUE(grabTo(column, target + "/column_dialog.png"));
    column.hide();

    frmDicMst editor;
    editor.S_Load();
    editor.listView().LV_SetIndex(1);
    EXPECT_TRUE(grabTo(editor, target + "/dictionary_editor.png"));
    editor.hide();

    frmDicList picker;
    picker.S_Load();
    picker.listView().LV_SetIndex(0);
    EXPECT_TRUE(grabTo(picker, target + "/dictionary_picker.png"));
    picker.hide();
}

TEST(DesignerScreenshots, ColumnInformationOfAJapaneseTable) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "japanese/satoron_satorun_Northwind_ja.mdb");
    appState().gIsTable = true;
    ASSERT_TRUE(S_LoadTableDef(QStringLiteral("商品")).isEmpty());
    frmDesc view;
    view.S_Fill();
    view.listView().LV_SetIndex(0);
    view.resize(960, 380);
    EXPECT_TRUE(grabTo(view, target + "/column_information.png"));
    view.hide();
}

TEST(DesignerScreenshots, TableDesignerAndAlterationOnAJapaneseTable) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "japanese/satoron_satorun_Northwind_ja.mdb");
    appState().gIsTable = true;
    ASSERT_TRUE(S_LoadTableDef(QStringLiteral("商品")).isEmpty());

    frmCreateTBL designer;
    designer.S_TableClone();
    designer.findChild<QLineEdit*>("txtTableName")->setText(QStringLiteral("商品の複製"));
    designer.listView().LV_SetIndex(1);
    designer.resize(860, 520);
    EXPECT_TRUE(grabTo(designer, target + "/table_designer_columns.png"));
    designer.S_NextPage();
    designer.findChild<QCheckBox*>("chkPK")->setChecked(true);
    designer.findChild<QLineEdit*>("txtPK")->setText(QStringLiteral("PK_商品の複製"));
    designer.S_KeyAdd();
    designer.findChild<QPlainTextEdit*>("txtAddWhere")
        ->setPlainText(QStringLiteral("CONSTRAINT FK_仕入先 FOREIGN KEY ([仕入先コード]) REFERENCES [仕入先]([仕入先コード])"));
    EXPECT_TRUE(grabTo(designer, target + "/table_designer_key.png"));
    designer.hide();

    frmAlter alter;
    alter.S_ShowForm(QStringLiteral("商品"));
    withModal<frmColumn>([&] { alter.S_ColumnAdd(); }, [](frmColumn& d) {
        d.S_Load(QStringLiteral("在庫場所\tテキスト型\t30\t\t'本社'\t"));
        d.S_Register();
    });
    alter.listView().LV_SetIndex(4);
    alter.S_ToggleDrop();
    EXPECT_TRUE(grabTo(alter, target + "/table_alteration_columns.png"));
    alter.findChild<QComboBox*>("cboMode")->setCurrentIndex(frmAlter::kConstraintMode);
    alter.constraintList()->setCurrentRow(0);
    EXPECT_TRUE(grabTo(alter, target + "/table_alteration_constraints.png"));
    alter.findChild<QComboBox*>("cboMode")->setCurrentIndex(frmAlter::kFreeSqlMode);
    alter.S_Paste(2);
    EXPECT_TRUE(grabTo(alter, target + "/table_alteration_sql.png"));
    alter.hide();
}
