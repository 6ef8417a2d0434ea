// Renders the SQL execution screen and the history picker to PNG files for the documentation
// when QRNL_SCREENSHOT_DIR names a folder; skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>

#include "main_fixture.h"
#include "sqlbench/frm_sql_exec.h"
#include "sqlbench/frm_sql_history.h"
#include "sqlbench/sql_history.h"
#include "screenshot_support.h"

using namespace quarnel;
using quarnel::testing::grabTo;

TEST(SqlScreenshots, ExecutionScreenAndHistoryPicker) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    S_LoadSQLHistory();
    frmExeSQL screen;
    screen.S_Load();
    screen.S_SetSQLText("SELECT ProductID, ProductName, UnitPrice\r\n  FROM Products\r\n WHERE UnitPrice > 40\r\n ORDER BY ProductID\r\n");
    screen.S_Execute();
    screen.S_SetSQLText("SELECT CategoryID, CategoryName, Description\r\n  FROM Categories\r\n ORDER BY CategoryID\r\n");
    screen.S_Execute();
    EXPECT_TRUE(grabTo(screen, target + "/sql_exec.png"));

    frmHistory picker(&screen);
    picker.S_Fill(QString());
    EXPECT_TRUE(grabTo(picker, target + "/sql_history.png"));
    picker.close();
    screen.close();
}
