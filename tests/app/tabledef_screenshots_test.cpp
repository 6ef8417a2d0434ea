// Renders the creation SQL of a table and of a view, as the main screen shows them, to PNG files
// for the documentation when QRNL_SCREENSHOT_DIR names a folder; skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "main_fixture.h"
#include "output/definition_sql.h"
#include "sqlbench/frm_sql_display.h"
#include "screenshot_support.h"

using namespace quarnel;

TEST(TableDefScreenshots, CreationSqlOfATableAndAView) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    struct Shot {
        const char* object;
        bool isTable;
        const char* file;
    } shots[] = {{"Order Details", true, "/definition_create_table.png"},
                 {"Current Product List", false, "/definition_create_view.png"}};
    for (const auto& shot : shots) {
        frmDisplay display;
        display.S_SetText(F_CreationSQLText(shot.object, shot.isTable), QString());
        display.show();
        QApplication::processEvents();
        EXPECT_TRUE(display.grab().save(target + shot.file));
    }
}
