// Renders the file output, bulk output and import screens to PNG files for the documentation
// when QRNL_SCREENSHOT_DIR names a folder; skipped otherwise.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>

#include "catalog/table_def.h"
#include "main_fixture.h"
#include "output/frm_import.h"
#include "output/frm_output_a.h"
#include "output/frm_output_z.h"
#include "screenshot_support.h"

using namespace quarnel;
using quarnel::testing::grabTo;

TEST(OutputScreenshots, FileOutputBulkOutputAndImportScreens) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "japanese/satoron_satorun_Northwind_ja.mdb");
    appState().gIsTable = true;
    ASSERT_TRUE(S_LoadTableDef(QStringLiteral("社員")).isEmpty());

    frmOutputA output;
    output.S_Prepare(QStringLiteral("社員"), QStringLiteral("社員コード > 3\r\nORDER BY 氏名"));
    EXPECT_TRUE(grabTo(output, target + "/output_file_data.png"));
    output.optKind_Click(frmOutputA::kCreateSQL);
    EXPECT_TRUE(grabTo(output, target + "/output_file_create_sql.png"));
    output.hide();

    frmOutputZ bulk;
    bulk.S_Load();
    bulk.cmdSelect_Click(0);
    EXPECT_TRUE(grabTo(bulk, target + "/output_bulk.png"));
    bulk.hide();

    frmImport import;
    import.S_Prepare(QStringLiteral("社員"));
    EXPECT_TRUE(grabTo(import, target + "/import.png"));
    import.hide();
}
