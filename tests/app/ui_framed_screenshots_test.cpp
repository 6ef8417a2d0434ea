// Screens as a new user meets them, with the window manager's frames, for the documentation:
// the main screen at its first size and after a resize, the SQL screen while a statement runs
// with its stop button, the input assistant, a question, the help viewer and the about box.
// Runs only when QRNL_SCREENSHOT_DIR names a folder and a window system is there (Xvfb with a
// window manager); skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include "browser/frm_main.h"
#include "core/window_position.h"
#include "connect/frm_about.h"
#include "main_fixture.h"
#include "screenshot_support.h"
#include "sqlbench/frm_sql_assist.h"
#include "sqlbench/frm_sql_exec.h"
#include "ui/message_service.h"
#include "ui/qt_translations.h"
#include "ui/text_viewer.h"

using namespace quarnel;

namespace {

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The window with its frame, as it is on the screen.
bool grabFramed(QWidget& w, const QString& path) {
    settle(600);
    const QRect r = w.frameGeometry();
    return w.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(path);
}

}  // namespace

TEST(FramedScreenshots, WhatANewUserMeets) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window system (xcb)";
    quarnel::testing::ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    QTranslator* translator = S_LoadQtTranslations();
    // Screenshots show the real boxes; the fixture's scripted ones answer nothing here.
    auto scripted = MessageService::install(std::make_unique<WidgetMessageService>());

    frmMain main;
    main.S_Load();
    main.show();
    EXPECT_TRUE(grabFramed(main, target + "/main_first_size.png"));
    main.resize(main.width() + 260, main.height() + 160);
    EXPECT_TRUE(grabFramed(main, target + "/main_resized.png"));

    frmExeSQL sql;
    sql.S_Load();
    sql.show();
    sql.S_SetSQLText(QStringLiteral("SELECT COUNT(*) FROM Orders a, Orders b, Orders c"));
    QTimer::singleShot(800, [&] {
        EXPECT_TRUE(grabFramed(sql, target + "/sql_exec_running.png"));
        sql.findChild<QPushButton*>("cmdStop")->click();
    });
    sql.findChild<QPushButton*>("cmdExe_2")->click();
    EXPECT_TRUE(grabFramed(sql, target + "/sql_exec_stopped.png"));

    sql.findChild<QPushButton*>("cmdAssist")->click();
    settle(300);
    if (auto* assist = sql.findChild<frmTextCopy*>("frmTextCopy")) {
        auto* objects = assist->findChild<QComboBox*>("cboObject");
        objects->setCurrentIndex(1);
        emit objects->activated(1);
        EXPECT_TRUE(grabFramed(*assist, target + "/sql_assist.png"));
        assist->close();
    }

    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            EXPECT_TRUE(grabFramed(*box, target + "/question_box.png"));
            box->button(QMessageBox::No)->click();
        }
    });
    MessageService::instance().askYesNo(&main, QStringLiteral("テーブル「Orders」のデータを全て削除しても良いですか？"),
                                        appState().gAppTitle, true);

    const QString help = f.appDir.path() + QStringLiteral("/Help_A.txt");
    {
        QFile file(help);
        file.open(QIODevice::WriteOnly);
        // "ヘルプ" and a line of how-to, in code page 932 as the help texts ship.
        file.write("\x83\x77\x83\x8b\x83\x76\r\n\r\n"
                   "\x31\x2e\x20\x90\xda\x91\xb1\x89\xe6\x96\xca\x82\xc5\x4d\x44\x42\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x91\x49\x82\xd1\x81\x41\x81\x75\x90\xda\x91\xb1\x81\x76\x82\xf0\x89\x9f\x82\xb5\x82\xdc\x82\xb7\x81\x42\r\n");
    }
    ASSERT_TRUE(S_ShowTextFile(&main, help));
    if (auto* viewer = main.findChild<QDialog*>("frmTextViewer")) {
        EXPECT_TRUE(grabFramed(*viewer, target + "/help_viewer.png"));
        viewer->close();
    }

    frmAbout about(&main);
    about.show();
    EXPECT_TRUE(grabFramed(about, target + "/about.png"));
    about.close();

    sql.close();
    main.close();
    MessageService::install(std::move(scripted));
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// With a window manager framing the window after it is placed, the stored position is still the
// frame's, on every start.
TEST(FramedWindows, AStoredPositionIsTheFramesOnEveryStart) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window system (xcb)";
    quarnel::testing::ConnectedFixture f;
    appState().gOptSavePos = true;
    QRect first;
    for (int start = 0; start < 3; ++start) {
        QWidget w;
        w.resize(400, 300);
        S_RestoreWindowPosition(&w, loginScreenKeys());
        if (start == 0) w.move(w.screen()->geometry().topLeft() + QPoint(120, 90));
        w.show();
        settle(800);
        if (start == 0) first = w.frameGeometry();
        else EXPECT_EQ(w.frameGeometry().topLeft(), first.topLeft()) << "start " << start;
        S_SaveWindowPosition(&w, loginScreenKeys());
        w.close();
    }
}
