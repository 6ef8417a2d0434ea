// Renders the main screen and the text display to PNG files for the documentation when
// QRNL_SCREENSHOT_DIR names a folder; skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTimer>

#include "browser/frm_main.h"
#include "catalog/object_lists.h"
#include "main_fixture.h"
#include "sqlbench/frm_sql_display.h"
#include "ui/cls_list_view_ex.h"
#include "screenshot_support.h"

using namespace quarnel;
using quarnel::testing::grabTo;

namespace {

void chooseKind(frmMain& screen, int kind) {
    auto* kinds = screen.findChild<QComboBox*>("cboKind");
    kinds->setCurrentIndex(kind);
    emit kinds->activated(kind);
}

}  // namespace

TEST(MainScreenshots, MainScreenByKindAndTheDisplay) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    frmMain screen;
    screen.S_Load();
    screen.resize(900, 560);
    EXPECT_TRUE(grabTo(screen, target + "/main_tables.png"));
    chooseKind(screen, 2);
    EXPECT_TRUE(grabTo(screen, target + "/main_indexes.png"));
    chooseKind(screen, 3);
    EXPECT_TRUE(grabTo(screen, target + "/main_constraints.png"));

    auto& list = screen.listView();
    list.LV_SetIndex(0);
    frmDisplay details;
    details.S_SetText(frmMain::F_ConstraintDetails(list.ListItemsText(0, 0), list.ListItemsText(0, 1),
                                                   list.ListItemsText(0, 2)),
                      "制約の詳細");
    EXPECT_TRUE(grabTo(details, target + "/main_constraint_details.png"));

    chooseKind(screen, 2);
    frmDisplay sql;
    sql.S_SetText(frmMain::F_IndexCreateSQL(list.ListItemsText(0, 0), list.ListItemsText(0, 1), list.ListItemsText(0, 3)),
                  "");
    EXPECT_TRUE(grabTo(sql, target + "/main_index_sql.png"));
    screen.hide();
}
