#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include "app/support/shell_open_recorder.h"
#include "login_fixture.h"
#include "ui/file_list.h"
#include "ui/folder_list.h"
#include "util/pass_codes.h"

using namespace quarnel;
using quarnel::testing::LoginFixture;
using quarnel::testing::copyTestDatabase;

namespace {

QStringList historyCaptions(const LoginFixture& f) {
    QStringList captions;
    for (int i = 0; i < frmLogin::kHistorySize; ++i)
        captions << f.control<QAction>(qPrintable(QStringLiteral("mnuHistory_%1").arg(i)))->text();
    return captions;
}

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

}  // namespace

TEST(LoginScreen, StartsWithDefaultsWhenThereAreNoSettings) {
    LoginFixture f;
    frmLogin& login = f.load();
    const AppState& s = appState();
    EXPECT_EQ(login.windowTitle(), "Quarnel for Access");
    EXPECT_EQ(s.gAppTitle, "Quarnel for Access");
    EXPECT_EQ(s.gUserFilter, "*");
    EXPECT_EQ(s.gIniPath, s.gAppPath + "QRNL_A.ini");
    for (const QString& path : {s.gPathA, s.gPathB, s.gPathC, s.gPathD}) EXPECT_EQ(path, s.gAppPath);
    EXPECT_FALSE(s.gOptNoMsg || s.gOptComma || s.gOptTrace || s.gOptSavePos);
    auto* cbo = f.control<QComboBox>("cboDB");
    ASSERT_EQ(cbo->count(), 2);
    EXPECT_EQ(cbo->itemText(0), "Access 2000～2003");
    EXPECT_EQ(cbo->itemText(1), "Access 97");
    EXPECT_EQ(cbo->currentIndex(), 0);
    EXPECT_FALSE(f.control<QCheckBox>("chkSavePass")->isChecked());
    EXPECT_EQ(f.control<FileList>("FileSelect")->Pattern(), "*.mdb");
    EXPECT_EQ(historyCaptions(f), QStringList(5, "なし"));
    EXPECT_FALSE(f.control<QAction>("mnuHistory_0")->isEnabled());
    EXPECT_EQ(f.control<QPushButton>("cmdOK")->text(), "接続");
    EXPECT_EQ(f.control<QLineEdit>("txtPassword")->echoMode(), QLineEdit::Password);
    for (const char* name : {"mnuCreate_0", "mnuCreate_1", "mnuCompact_0", "mnuCompact_1"})
        EXPECT_TRUE(f.control<QAction>(name)->isEnabled()) << name;
    EXPECT_TRUE(f.messages->shown.empty());
}

TEST(LoginScreen, RestoresFolderPatternSavePassAndHistoryFromTheSettings) {
    LoginFixture f;
    const QString folder = f.dataDir.path();
    touch(folder + "/a.mdb");
    touch(folder + "/b.MDE");
    touch(folder + "/c.txt");
    f.putIni("DataBase", "Path", folder);
    f.putIni("Option", "EXP", "*.mde;*.mdb");
    f.putIni("Option", "SavePass", "TRUE");
    f.putIni("History", "Path_2", " /data/one.mdb ");
    f.putIni("History", "Pass_2", "97/98/99");
    f.putIni("History", "Path_4", "/data/two.mdb");
    f.load();
    EXPECT_EQ(f.control<FolderList>("DirSelect")->Path(), folder);
    auto* files = f.control<FileList>("FileSelect");
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(files->item(0)->text(), "a.mdb");
    EXPECT_EQ(files->item(1)->text(), "b.MDE");
    EXPECT_EQ(files->FileName(), "a.mdb");
    EXPECT_TRUE(f.control<QCheckBox>("chkSavePass")->isChecked());
    EXPECT_EQ(f.login->HistoryPaths[0], "/data/one.mdb");
    EXPECT_EQ(f.login->HistoryPasswords[0], "abc");
    EXPECT_EQ(f.login->HistoryPaths[1], "/data/two.mdb");
    EXPECT_EQ(historyCaptions(f), (QStringList{"/data/one.mdb", "/data/two.mdb", "なし", "なし", "なし"}));
}

TEST(LoginScreen, RefusedStoredPatternFallsBackWithoutChangingTheSetting) {
    LoginFixture f;
    f.putIni("Option", "EXP", "bad/pattern");
    f.load();
    EXPECT_EQ(f.control<FileList>("FileSelect")->Pattern(), "*.mdb");
    EXPECT_EQ(f.ini("Option", "EXP"), "bad/pattern");
}

TEST(LoginScreen, ConnectWithoutAFileWarns) {
    LoginFixture f;
    f.putIni("DataBase", "Path", f.dataDir.path());  // an empty folder
    f.load();
    f.control<QPushButton>("cmdOK")->click();
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->lastText(), "接続するMDBファイルを選択して下さい！");
    EXPECT_EQ(f.messages->shown.back().title, "Quarnel for Access");
    EXPECT_EQ(f.messages->shown.back().icon, MsgIcon::Warning);
    EXPECT_EQ(f.mainScreensMade, 0);
}

TEST(LoginScreen, ConnectsAndHandsOverToTheMainScreen) {
    LoginFixture f;
    const QString path = copyTestDatabase("jet4/emptyJet4.mdb", f.dataDir.path(), "sample.mdb");
    if (path.isEmpty()) GTEST_SKIP() << "test data not found (set QRNL_TESTDATA)";
    f.putIni("DataBase", "Path", f.dataDir.path());
    frmLogin& login = f.load();
    login.show();
    int connectedSignals = 0;
    QObject::connect(&login, &frmLogin::connected, [&] { ++connectedSignals; });
    f.control<QPushButton>("cmdOK")->click();
    ASSERT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    const AppState& s = appState();
    EXPECT_EQ(s.gMDBPath, path);
    EXPECT_EQ(s.gDBName, "sample");
    EXPECT_EQ(s.gAccessVersion, 2000);
    EXPECT_EQ(s.gConnectString,
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Persist Security Info=False");
    EXPECT_EQ(s.gHistoryPath, s.gAppPath + "sample/History.dat");
    EXPECT_TRUE(QFileInfo(s.gAppPath + "sample").isDir());
    EXPECT_TRUE(s.gConn != nullptr);
    EXPECT_EQ(f.ini("DataBase", "Path"), f.dataDir.path());
    EXPECT_EQ(f.ini("History", "Path_1"), path);
    EXPECT_EQ(f.mainScreensMade, 1);
    EXPECT_EQ(connectedSignals, 1);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(f.control<QPushButton>("cmdOK")->text(), "接続");
    // Closing the main screen brings the connection screen back.
    delete ScreenNavigator::mainScreen();
    EXPECT_TRUE(login.isVisible());
}

TEST(LoginScreen, Access97ChoiceUsesTheOlderProviderAndThePasswordForm) {
    LoginFixture f;
    const QString path = copyTestDatabase("jet3/testV1997.mdb", f.dataDir.path(), "old97.mdb");
    if (path.isEmpty()) GTEST_SKIP() << "test data not found (set QRNL_TESTDATA)";
    f.putIni("DataBase", "Path", f.dataDir.path());
    f.load();
    f.control<QComboBox>("cboDB")->setCurrentIndex(1);
    f.control<QLineEdit>("txtPassword")->setText("  pw  ");
    f.control<QPushButton>("cmdOK")->click();
    EXPECT_EQ(appState().gAccessVersion, 97);
    EXPECT_EQ(appState().gConnectString,
              "Provider=Microsoft.Jet.OLEDB.3.51;Data Source=" + path + ";Jet OLEDB:Database Password=pw");
}

TEST(LoginScreen, PasswordWithSeparatorsStaysOneValue) {
    LoginFixture f;
    const QString path = copyTestDatabase("jet4/emptyJet4.mdb", f.dataDir.path(), "x.mdb");
    if (path.isEmpty()) GTEST_SKIP() << "test data not found (set QRNL_TESTDATA)";
    f.putIni("DataBase", "Path", f.dataDir.path());
    f.load();
    f.control<QLineEdit>("txtPassword")->setText("a;Data Source=/etc/passwd");
    f.control<QPushButton>("cmdOK")->click();
    EXPECT_EQ(appState().gConnectString, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
                                             ";Jet OLEDB:Database Password=\"a;Data Source=/etc/passwd\"");
}

TEST(LoginScreen, FailedConnectionShowsTheErrorAndKeepsTheScreenUsable) {
    LoginFixture f;
    QFile bad(f.dataDir.path() + "/broken.mdb");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(5000, 'z'));
    bad.close();
    f.putIni("DataBase", "Path", f.dataDir.path());
    frmLogin& login = f.load();
    login.show();
    f.control<QPushButton>("cmdOK")->click();
    ASSERT_EQ(f.messages->shown.size(), 1u);
    const QStringList lines = f.messages->lastText().split("\r\n");
    ASSERT_EQ(lines.size(), 2);
    bool isNumber = false;
    lines[0].toLong(&isNumber);
    EXPECT_TRUE(isNumber) << lines[0].toStdString();
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(f.messages->shown.back().title, "Quarnel for Access");
    EXPECT_TRUE(appState().gConn == nullptr);
    EXPECT_EQ(f.mainScreensMade, 0);
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(f.control<QPushButton>("cmdOK")->text(), "接続");
    // The database's folder was made before the attempt and stays.
    EXPECT_TRUE(QFileInfo(appState().gAppPath + "broken").isDir());
    EXPECT_EQ(f.ini("History", "Path_1"), "<none>");
}

TEST(LoginScreen, WrongDatabasePasswordIsRefused) {
    LoginFixture f;
    const QString path = copyTestDatabase("jet4/password2000.mdb", f.dataDir.path(), "locked.mdb");
    if (path.isEmpty()) GTEST_SKIP() << "test data not found (set QRNL_TESTDATA)";
    f.putIni("DataBase", "Path", f.dataDir.path());
    f.load();
    f.control<QLineEdit>("txtPassword")->setText("wrong");
    f.control<QPushButton>("cmdOK")->click();
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_TRUE(f.messages->lastText().contains("\r\n"));
    EXPECT_EQ(f.mainScreensMade, 0);
    f.messages->shown.clear();
    f.control<QLineEdit>("txtPassword")->setText("password");
    f.control<QPushButton>("cmdOK")->click();
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    EXPECT_EQ(f.mainScreensMade, 1);
}

TEST(LoginScreen, HistoryKeepsFiveMostRecentIgnoringCase) {
    LoginFixture f;
    frmLogin& login = f.load();
    for (const char* p : {"/d/1.mdb", "/d/2.mdb", "/d/3.mdb", "/d/4.mdb", "/d/5.mdb"}) login.S_SetHistory(p, "");
    login.S_SetHistory("/d/6.mdb", "six");
    EXPECT_EQ(QStringList(login.HistoryPaths.begin(), login.HistoryPaths.end()),
              (QStringList{"/d/6.mdb", "/d/5.mdb", "/d/4.mdb", "/d/3.mdb", "/d/2.mdb"}));
    login.S_SetHistory("/D/4.MDB", "new");
    EXPECT_EQ(QStringList(login.HistoryPaths.begin(), login.HistoryPaths.end()),
              (QStringList{"/D/4.MDB", "/d/6.mdb", "/d/5.mdb", "/d/3.mdb", "/d/2.mdb"}));
    EXPECT_EQ(login.HistoryPasswords[0], "new");
    EXPECT_EQ(login.HistoryPasswords[1], "six");
    EXPECT_EQ(f.ini("History", "Path_1"), "/D/4.MDB");
    EXPECT_EQ(f.ini("History", "Path_5"), "/d/2.mdb");
    EXPECT_EQ(historyCaptions(f)[2], "/d/5.mdb");
}

TEST(LoginScreen, SavedPasswordsGoToTheSecretStoreNeverToTheSettings) {
    LoginFixture f;
    frmLogin& login = f.load();
    auto* savePass = f.control<QCheckBox>("chkSavePass");
    savePass->click();
    EXPECT_EQ(f.ini("Option", "SavePass"), "TRUE");
    // No secret store outlives this run here: the user is told once.
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->shown[0].icon, MsgIcon::Information);
    login.S_SetHistory("/d/a.mdb", "secret");
    EXPECT_EQ(f.ini("History", "Pass_1"), "");
    EXPECT_EQ(f.secrets->lookup("/d/a.mdb").value_or(""), "secret");

    savePass->click();
    savePass->click();
    savePass->click();
    EXPECT_EQ(f.ini("Option", "SavePass"), "FALSE");
    EXPECT_EQ(f.messages->shown.size(), 1u);
    login.S_SetHistory("/d/b.mdb", "other");
    EXPECT_FALSE(f.secrets->lookup("/d/a.mdb").has_value());
    EXPECT_EQ(f.ini("History", "Pass_1"), "");
    EXPECT_EQ(f.ini("History", "Pass_2"), "");
    EXPECT_EQ(login.HistoryPasswords[1], "secret");  // this run keeps it in memory
}

TEST(LoginScreen, PasswordsOfOlderSettingsAreKeptUntilAStoreTakesThemOver) {
    struct PersistentStore : SessionSecretStore {
        bool persistent() const override { return true; }
    };
    const std::string codes = qrnl::F_PassToCodes("日本pw");
    for (bool persistentStore : {false, true}) {
        LoginFixture f;
        std::unique_ptr<SecretStore> previous;
        if (persistentStore) previous = SecretStore::install(std::make_unique<PersistentStore>());
        f.putIni("Option", "SavePass", "TRUE");
        f.putIni("History", "Path_1", "/d/old.mdb");
        f.putIni("History", "Pass_1", QString::fromStdString(codes));
        frmLogin& login = f.load();
        EXPECT_EQ(login.HistoryPasswords[0], "日本pw");
        login.S_SetHistory("/d/new.mdb", "x");
        EXPECT_EQ(f.ini("History", "Path_2"), "/d/old.mdb");
        if (persistentStore) {
            EXPECT_EQ(f.ini("History", "Pass_2"), "");
            EXPECT_EQ(SecretStore::instance().lookup("/d/old.mdb").value_or(""), "日本pw");
            SecretStore::install(std::move(previous));
        } else {
            EXPECT_EQ(f.ini("History", "Pass_2"), QString::fromStdString(codes));
        }
        EXPECT_EQ(f.ini("History", "Pass_1"), "");
    }
}

TEST(LoginScreen, HistoryCaptionsCutLongPathsFromTheFront) {
    const QString exact = "/" + QString(99, 'a');
    const QString longPath = "/" + QString(99, 'b') + QString::fromUtf8("ああ") + QString(46, 'c');  // 150 bytes
    EXPECT_EQ(frmLogin::F_HistoryCaption(exact), exact);
    const QString caption = frmLogin::F_HistoryCaption(longPath);
    EXPECT_EQ(caption, "..." + QString(50, 'b') + QString::fromUtf8("ああ") + QString(46, 'c'));
    LoginFixture f;
    frmLogin& login = f.load();
    login.S_SetHistory("/d/R&D.mdb", "");
    EXPECT_EQ(historyCaptions(f)[0], "/d/R&&D.mdb");
}

TEST(LoginScreen, ClearingTheHistoryAsksFirst) {
    LoginFixture f;
    frmLogin& login = f.load();
    login.S_SetHistory("/d/a.mdb", "");
    f.messages->answers = {MsgAnswer::Cancel};
    login.S_ClearHistory();
    EXPECT_EQ(f.messages->lastText(), "クリアすると元に戻せませんが良いですか？");
    EXPECT_EQ(f.messages->shown.back().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(login.HistoryPaths[0], "/d/a.mdb");
    f.messages->answers = {MsgAnswer::Ok};
    login.S_ClearHistory();
    EXPECT_TRUE(login.HistoryPaths[0].isEmpty());
    EXPECT_EQ(f.ini("History", "Path_1"), "");
    EXPECT_EQ(historyCaptions(f)[0], "なし");
}

TEST(LoginScreen, HistoryItemSelectsTheFileAndConnects) {
    LoginFixture f;
    const QString path = copyTestDatabase("jet4/emptyJet4.mdb", f.dataDir.path(), "Hist.mdb");
    if (path.isEmpty()) GTEST_SKIP() << "test data not found (set QRNL_TESTDATA)";
    touch(f.dataDir.path() + "/aaa.mdb");
    frmLogin& login = f.load();
    login.S_SetHistory(f.dataDir.path() + "/hist.MDB", "");
    f.control<QAction>("mnuHistory_0")->trigger();
    EXPECT_EQ(f.control<FileList>("FileSelect")->FileName(), "Hist.mdb");
    EXPECT_EQ(appState().gMDBPath, path);
    EXPECT_EQ(f.mainScreensMade, 1);
}

TEST(LoginScreen, DroppedPathSelectsItsFolderOrWarns) {
    LoginFixture f;
    touch(f.dataDir.path() + "/dropped.mdb");
    frmLogin& login = f.load();
    EXPECT_TRUE(login.S_SelectDroppedPath(f.dataDir.path() + "/dropped.mdb"));
    EXPECT_EQ(f.control<FolderList>("DirSelect")->Path(), f.dataDir.path());
    EXPECT_EQ(f.control<FileList>("FileSelect")->FileName(), "dropped.mdb");
    EXPECT_FALSE(login.S_SelectDroppedPath("/no/such/folder/x.mdb"));
    EXPECT_EQ(f.messages->lastText(), "76\r\nパスが見つかりません。");
    EXPECT_EQ(f.control<FolderList>("DirSelect")->Path(), f.dataDir.path());
}

TEST(LoginScreen, ExtensionSettingAppliesAndStoresThePattern) {
    struct Case {
        std::optional<QString> answer;
        QString pattern;
        QString stored;
    };
    const Case cases[] = {
        {QString(" *.mde;*.mdb "), "*.mde;*.mdb", "*.mde;*.mdb"},
        {QString("a/b"), "*.mdb", "*.mdb"},
        {QString("   "), "*.mdb", "<none>"},
        {std::nullopt, "*.mdb", "<none>"},
    };
    for (const Case& c : cases) {
        LoginFixture f;
        frmLogin& login = f.load();
        f.messages->inputs = {c.answer};
        login.S_SetExtension();
        EXPECT_EQ(f.messages->prompts.value(0), "拡張子設定: 設定する拡張子を *.aaa;*.bbb のように入力して下さい。");
        EXPECT_EQ(f.control<FileList>("FileSelect")->Pattern(), c.pattern);
        EXPECT_EQ(f.ini("Option", "EXP"), c.stored);
    }
}

TEST(LoginScreen, VersionAndHelpMenus) {
    LoginFixture f;
    frmLogin& login = f.load();
    f.control<QAction>("mnuMDACVersion")->trigger();
    EXPECT_EQ(f.messages->lastText(),
              "お使いのマシンにインストールされている MDAC のバージョンは " + login.gMDACVersion + " です。");
    EXPECT_EQ(f.messages->shown.back().icon, MsgIcon::Information);

    f.control<QAction>("mnuHelp_2")->trigger();
    if (frmLogin::F_HelpFilePath(2).isEmpty()) {
        EXPECT_EQ(f.messages->lastText(), "ファイルが見つかりません。");
        EXPECT_TRUE(f.shell.opened.isEmpty());
    }
    touch(appState().gAppPath + "Help_A.txt");
    f.control<QAction>("mnuHelp_1")->trigger();
    EXPECT_EQ(f.shell.opened.value(f.shell.opened.size() - 1), appState().gAppPath + "Help_A.txt");
}

TEST(LoginScreen, CommandLinePathConnectsDirectly) {
    LoginFixture f;
    const QString path = copyTestDatabase("jet4/password2000.mdb", f.dataDir.path(), "cli.mdb");
    if (path.isEmpty()) GTEST_SKIP() << "test data not found (set QRNL_TESTDATA)";
    frmLogin& login = f.load();
    login.S_OpenPath(path, "password");
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    EXPECT_EQ(appState().gMDBPath, path);
    EXPECT_EQ(login.HistoryPaths[0], path);
    EXPECT_EQ(f.mainScreensMade, 1);
}

TEST(LoginScreen, ClosingWritesThePositionWhenSavingIsOn) {
    LoginFixture f;
    f.putIni("Option", "SAVEP", "TRUE");
    frmLogin& login = f.load();
    int unloads = 0;
    QObject::connect(&login, &frmLogin::unloaded, [&] { ++unloads; });
    login.show();
    login.close();
    EXPECT_EQ(unloads, 1);
    EXPECT_NE(f.ini("Position", "LOGIN_LEFT"), "<none>");
    EXPECT_NE(f.ini("Position", "LOGIN_TOP"), "<none>");
}

TEST(LoginScreen, RememberedPathThatIsGoneIsReportedNotReplacedByAnotherFile) {
    struct Case {
        QString path;
        QString warning;
    };
    LoginFixture f;
    touch(f.dataDir.path() + "/other.mdb");
    const Case cases[] = {
        {f.dataDir.path() + "/deleted.mdb", "53\r\nファイルが見つかりません。"},
        {"/no/such/folder/other.mdb", "76\r\nパスが見つかりません。"},
    };
    frmLogin& login = f.load();
    login.S_OpenPath(f.dataDir.path() + "/other.mdb", "");  // lists now show other.mdb, selected
    for (const Case& c : cases) {
        f.messages->shown.clear();
        login.S_OpenPath(c.path, "");
        ASSERT_EQ(f.messages->shown.size(), 1u) << c.path.toStdString();
        EXPECT_EQ(f.messages->lastText(), c.warning);
        EXPECT_EQ(f.mainScreensMade, 0);
    }
}

TEST(LoginScreen, DesktopAndDocumentsButtonsAndDropsChangeTheFolder) {
    LoginFixture f;
    QDir(f.dataDir.path()).mkpath("desk");
    QDir(f.dataDir.path()).mkpath("docs");
    touch(f.dataDir.path() + "/docs/in_docs.mdb");
    qputenv("XDG_DESKTOP_DIR", (f.dataDir.path() + "/desk").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (f.dataDir.path() + "/docs").toLocal8Bit());
    f.load();
    auto* folders = f.control<FolderList>("DirSelect");
    f.control<QToolButton>("cmdSPFolder_0")->click();
    EXPECT_EQ(folders->Path(), f.dataDir.path() + "/desk");
    f.control<QToolButton>("cmdSPFolder_1")->click();
    EXPECT_EQ(folders->Path(), f.dataDir.path() + "/docs");
    EXPECT_EQ(f.control<FileList>("FileSelect")->FileName(), "in_docs.mdb");
    qunsetenv("XDG_DESKTOP_DIR");
    qunsetenv("XDG_DOCUMENTS_DIR");

    touch(f.dataDir.path() + "/desk/dropped.mdb");
    // A drag from a file manager: the first dropped path decides.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(f.dataDir.path() + "/desk/dropped.mdb"), QUrl::fromLocalFile("/tmp")});
    QWidget* target = f.control<FileList>("FileSelect")->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(folders->Path(), f.dataDir.path() + "/desk");
    EXPECT_EQ(f.control<FileList>("FileSelect")->FileName(), "dropped.mdb");
}

TEST(LoginScreen, EnterInThePasswordBoxConnects) {
    LoginFixture f;
    const QString path = copyTestDatabase("jet4/password2000.mdb", f.dataDir.path(), "locked.mdb");
    if (path.isEmpty()) GTEST_SKIP() << "test data not found (set QRNL_TESTDATA)";
    f.putIni("DataBase", "Path", f.dataDir.path());
    f.load().show();
    auto* password = f.control<QLineEdit>("txtPassword");
    password->setText("password");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(password, &enter);
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    EXPECT_EQ(f.mainScreensMade, 1);
}

// The provider ignores a password given for a database that has none.
TEST(LoginScreen, APasswordForADatabaseWithoutOneIsIgnored) {
    LoginFixture f;
    const QString path = copyTestDatabase("jet4/emptyJet4.mdb", f.dataDir.path(), "open.mdb");
    if (path.isEmpty()) GTEST_SKIP() << "test data not found (set QRNL_TESTDATA)";
    f.putIni("DataBase", "Path", f.dataDir.path());
    f.load();
    f.control<QLineEdit>("txtPassword")->setText("anything");
    f.control<QPushButton>("cmdOK")->click();
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    EXPECT_EQ(f.mainScreensMade, 1);
}

// A desktop with no program for text files: the help text shows in our own viewer, decoded from
// code page 932.
TEST(LoginScreen, HelpShowsInOurOwnViewerWhenTheDesktopCannotOpenIt) {
    LoginFixture f;
    frmLogin& login = f.load();
    ScopedShellOpenRecorder failing(false);
    {
        QFile help(appState().gAppPath + "Help_A.txt");
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        help.write("\x83\x77\x83\x8b\x83\x76");  // ヘルプ
    }
    f.control<QAction>("mnuHelp_1")->trigger();
    EXPECT_EQ(failing.opened.size(), 1);
    auto* viewer = login.findChild<QDialog*>("frmTextViewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->findChild<QPlainTextEdit*>("txtBody")->toPlainText(), "ヘルプ");
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    viewer->close();
}
