#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/support/scripted_messages.h"
#include "app/support/shell_open_recorder.h"
#include "connect/frm_about.h"
#include "connect/frm_option.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "ui/product_icon.h"

using namespace quarnel;

namespace {

struct OptionFixture {
    QTemporaryDir appDir;
    QTemporaryDir folder;
    ScopedScriptedMessages messages;
    OptionFixture() {
        qputenv("QRNL_APP_DIR", appDir.path().toLocal8Bit());
        S_ResetAppState();
        S_InitAppState();
        AppState& s = appState();
        s.gOptComma = true;
        s.gPathA = s.gPathB = s.gPathC = s.gPathD = s.gAppPath;
    }
    ~OptionFixture() {
        S_ResetAppState();
        qunsetenv("QRNL_APP_DIR");
    }
    QString ini(const char* key) const {
        return F_IniGet("Option", QString::fromLatin1(key), "<none>", appState().gIniPath);
    }
};

QLineEdit* pathBox(frmOption& dialog, int i) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("txtPath_%1").arg(i));
}

}  // namespace

TEST(OptionScreen, ShowsTheCurrentValues) {
    OptionFixture f;
    frmOption dialog;
    EXPECT_EQ(dialog.windowTitle(), "オプション設定画面");
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("chkNoMSG")->isChecked());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("chkComma")->isChecked());
    EXPECT_EQ(dialog.findChild<QCheckBox*>("chkTrace")->text(), "SQL文トレース機能をオン");
    EXPECT_EQ(dialog.findChild<QCheckBox*>("chkSavePos")->toolTip(),
              "一部画面の位置とサイズを保存する場合はチェックを入れてください");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pathBox(dialog, i)->text(), appState().gAppPath);
    EXPECT_EQ(dialog.findChild<QPushButton*>("cmdSet_0")->text(), "設定(&S)");
    EXPECT_EQ(dialog.findChild<QPushButton*>("cmdSet_1")->text(), "戻る(&X)");
}

TEST(OptionScreen, RefusesBadFoldersWithoutSavingAnything) {
    struct Case {
        int badBox;
        QString text;
        QString warning;
    };
    const Case cases[] = {
        {0, "   ", "パスを正しく入力して下さい！"},
        {1, "/no/such/folder", "入力されたパスは存在しません！"},
    };
    for (const Case& c : cases) {
        OptionFixture f;
        frmOption dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        pathBox(dialog, 0)->setText(f.folder.path());
        pathBox(dialog, c.badBox)->setText(c.text);
        dialog.findChild<QCheckBox*>("chkTrace")->setChecked(true);
        dialog.findChild<QPushButton*>("cmdSet_0")->click();
        ASSERT_EQ(f.messages->shown.size(), 1u);
        EXPECT_EQ(f.messages->lastText(), c.warning);
        EXPECT_EQ(f.messages->shown[0].title, "Quarnel for Access");
        EXPECT_EQ(QApplication::focusWidget(), pathBox(dialog, c.badBox));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(f.ini("PATHA"), "<none>");
        EXPECT_EQ(f.ini("TRACE"), "<none>");
        EXPECT_FALSE(appState().gOptTrace);
    }
}

TEST(OptionScreen, SavesFlagsAndFoldersWithATrailingSlash) {
    OptionFixture f;
    frmOption dialog;
    dialog.findChild<QCheckBox*>("chkTrace")->setChecked(true);
    dialog.findChild<QCheckBox*>("chkComma")->setChecked(false);
    pathBox(dialog, 2)->setText(f.folder.path());
    EXPECT_TRUE(dialog.S_Save());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const AppState& s = appState();
    EXPECT_TRUE(s.gOptTrace);
    EXPECT_FALSE(s.gOptComma);
    EXPECT_EQ(s.gPathC, f.folder.path() + "/");
    EXPECT_EQ(f.ini("TRACE"), "TRUE");
    EXPECT_EQ(f.ini("COMMA"), "FALSE");
    EXPECT_EQ(f.ini("NOMSG"), "FALSE");
    EXPECT_EQ(f.ini("SAVEP"), "FALSE");
    EXPECT_EQ(f.ini("PATHC"), f.folder.path() + "/");
    EXPECT_EQ(f.ini("PATHA"), s.gAppPath);
}

TEST(OptionScreen, BackClosesWithoutSaving) {
    OptionFixture f;
    frmOption dialog;
    dialog.findChild<QCheckBox*>("chkNoMSG")->setChecked(true);
    dialog.findChild<QPushButton*>("cmdSet_1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(appState().gOptNoMsg);
    EXPECT_EQ(f.ini("NOMSG"), "<none>");
}

TEST(OptionScreen, FolderButtonTakesOnlyExistingFolders) {
    OptionFixture f;
    frmOption dialog;
    f.messages->files = {"/no/such/folder", f.folder.path() + "/", ""};
    auto* button = dialog.findChild<QPushButton*>("cmdGetFolder_3");
    button->click();
    EXPECT_EQ(pathBox(dialog, 3)->text(), appState().gAppPath);
    button->click();
    EXPECT_EQ(pathBox(dialog, 3)->text(), f.folder.path());
    button->click();  // cancelled
    EXPECT_EQ(pathBox(dialog, 3)->text(), f.folder.path());
    EXPECT_EQ(f.messages->prompts, QStringList(3, "フォルダを選択してください"));
}

TEST(AboutBox, DrawsTheBlueBandsAndTheProductIconWithNoMadeUpAddresses) {
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), "バージョン情報");
    const QImage background = AboutBackground(50).toImage();
    EXPECT_EQ(background.height(), 312);
    EXPECT_EQ(background.pixelColor(10, 0), QColor(80, 80, 100));
    EXPECT_EQ(background.pixelColor(10, 3), QColor(80, 80, 101));
    EXPECT_EQ(background.pixelColor(49, 311), QColor(80, 80, 255));
    EXPECT_EQ(about.findChild<QLabel*>("lblProduct")->text(), "Quarnel");
    EXPECT_EQ(about.findChild<QLabel*>("lblEdition")->text(), "for Access");
    EXPECT_EQ(about.findChild<QLabel*>("lblMail"), nullptr);
    EXPECT_EQ(about.findChild<QLabel*>("lblHome"), nullptr);
    EXPECT_EQ(about.findChild<QLabel*>("picIcon")->pixmap().toImage(), F_ProductPixmap(48).toImage());
    auto* ok = about.findChild<QPushButton*>("cmdOK");
    EXPECT_EQ(ok->toolTip(), "この画面を閉じる");
    ok->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}
