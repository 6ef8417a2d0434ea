// Renders the column dialog, the dictionary editor and picker and column information to PNG
// files for the documentation when QRNL_SCREENSHOT_DIR names a folder; skipped otherwise.
#include <gtest/gtest.h>

#include "catalog/table_def.h"
#include "designers/frm_column.h"
#include "designers/frm_desc.h"
#include "designers/frm_dic_list.h"
#include "designers/frm_dic_mst.h"
#include "designers_fixture.h"
#include "main_fixture.h"
#include "screenshot_support.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;
using quarnel::testing::grabTo;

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
