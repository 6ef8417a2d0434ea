// Renders the screens to PNG files for the documentation when QRNL_SCREENSHOT_DIR names a folder;
// skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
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

    frmOption options(&login);
    options.show();
    QApplication::processEvents();
    EXPECT_TRUE(options.grab().save(target + "/options.png"));

    frmAbout about(&login);
    about.show();
    QApplication::processEvents();
    EXPECT_TRUE(about.grab().save(target + "/about.png"));
}
