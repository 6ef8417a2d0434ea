// Renders the screens to PNG files for the documentation when QRNL_SCREENSHOT_DIR names a folder;
// skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QPixmap>

#include "connect/frm_about.h"
#include "connect/frm_option.h"
#include "login_fixture.h"
#include "screenshot_support.h"

using namespace quarnel;

TEST(Screenshots, ConnectionOptionsAndAbout) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::LoginFixture f;
    const QString demo = f.dataDir.path() + "/データ";
    QDir().mkpath(demo + "/2026年");
    for (const char* name : {"northwind.mdb", "顧客管理.mdb", "売上2026.mdb"}) {
        QFile file(demo + "/" + QString::fromUtf8(name));
        file.open(QIODevice::WriteOnly);
    }
    f.putIni("DataBase", "Path", demo);
    f.putIni("History", "Path_1", demo + "/顧客管理.mdb");
    f.putIni("History", "Path_2", demo + "/northwind.mdb");
    frmLogin& login = f.load();
    login.resize(560, 440);
    login.show();
    QApplication::processEvents();
    EXPECT_TRUE(login.grab().save(target + "/login.png"));

    // The edit menu with the create and compact items, open over the window as the user sees it.
    // The menu is a window of its own, so the screen is grabbed rather than the form.
    QMenu* edit = nullptr;
    for (QAction* item : login.menuBar()->actions())
        if (item->text().startsWith(QStringLiteral("編集"))) edit = item->menu();
    ASSERT_NE(edit, nullptr);
    login.move(0, 0);
    const QRect editItem = login.menuBar()->actionGeometry(edit->menuAction());
    edit->popup(login.menuBar()->mapToGlobal(editItem.bottomLeft()));
    QApplication::processEvents();
    const QRect shown = login.frameGeometry().united(edit->geometry());
    EXPECT_TRUE(login.screen()->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                    .save(target + "/login_edit_menu.png"));
    edit->hide();

    frmOption options(&login);
    options.show();
    QApplication::processEvents();
    EXPECT_TRUE(options.grab().save(target + "/options.png"));

    frmAbout about(&login);
    about.show();
    QApplication::processEvents();
    EXPECT_TRUE(about.grab().save(target + "/about.png"));
}
