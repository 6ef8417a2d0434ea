#include "connect/frm_login.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "connect/frm_about.h"
#include "connect/frm_option.h"
#include "core/app_state.h"
#include "core/db_folder.h"
#include "core/options.h"
#include "core/screen_navigator.h"
#include "core/secret_store.h"
#include "core/settings.h"
#include "core/single_instance.h"
#include "core/window_position.h"
#include "jet/ado/connection.h"
#include "jet/ado/connection_string.h"
#include "ui/drive_list.h"
#include "ui/error_box.h"
#include "ui/file_list.h"
#include "ui/folder_list.h"
#include "ui/message_service.h"
#include "ui/named_action.h"
#include "ui/shell_open.h"
#include "ui/text_viewer.h"
#include "ui/text_width.h"
#include "util/pass_codes.h"

namespace quarnel {

namespace {
const QString kAccess2000 = QStringLiteral("Access 2000～2003");
const QString kAccess97 = QStringLiteral("Access 97");
const QString kDefaultPattern = QStringLiteral("*.mdb");
constexpr int kHistoryCaptionBytes = 100;
// The run time's "path not found", shown when a dropped or remembered folder cannot be opened.
constexpr long kErrPathNotFound = 76;
constexpr long kErrFileNotFound = 53;

QString iniGet(const QString& section, const QString& key, const QString& def) {
    return F_IniGet(section, key, def, appState().gIniPath);
}
void iniPut(const QString& section, const QString& key, const QString& value) {
    F_IniPut(section, key, value, appState().gIniPath);
}
QString historyKey(const char* name, int i) { return QString::fromLatin1(name) + QString::number(i + 1); }

void warn(QWidget* parent, const QString& text) {
    MessageService::instance().warning(parent, text, appState().gAppTitle);
}

QString reversed(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (auto it = text.crbegin(); it != text.crend(); ++it) out.append(*it);
    return out;
}
}  // namespace

frmLogin::frmLogin(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Quarnel for Access"));
    buildControls();
    buildMenus();
}

frmLogin::~frmLogin() = default;

void frmLogin::buildControls() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);

    cboDB_ = new QComboBox(central);
    cboDB_->setObjectName(QStringLiteral("cboDB"));
    cboDB_->setToolTip(QStringLiteral("データベースの種類を選択します"));
    outer->addWidget(cboDB_);

    fraMode_ = new QGroupBox(QStringLiteral("Access"), central);
    fraMode_->setObjectName(QStringLiteral("fraMode"));
    auto* grid = new QGridLayout(fraMode_);

    auto* driveRow = new QHBoxLayout();
    driveSelect_ = new DriveList(fraMode_);
    driveSelect_->setObjectName(QStringLiteral("DriveSelect"));
    driveRow->addWidget(driveSelect_, 1);
    const QStyle::StandardPixmap icons[2] = {QStyle::SP_DesktopIcon, QStyle::SP_DirHomeIcon};
    const QString tips[2] = {QStringLiteral("フォルダをデスクトップにします"),
                             QStringLiteral("フォルダをマイドキュメントにします")};
    for (int i = 0; i < 2; ++i) {
        cmdSPFolder_[i] = new QToolButton(fraMode_);
        cmdSPFolder_[i]->setObjectName(QStringLiteral("cmdSPFolder_%1").arg(i));
        cmdSPFolder_[i]->setIcon(style()->standardIcon(icons[i]));
        cmdSPFolder_[i]->setToolTip(tips[i]);
        connect(cmdSPFolder_[i], &QToolButton::clicked, this, [this, i] { S_SelectSpecialFolder(i); });
        driveRow->addWidget(cmdSPFolder_[i]);
    }
    grid->addLayout(driveRow, 0, 0);

    dirSelect_ = new FolderList(fraMode_);
    dirSelect_->setObjectName(QStringLiteral("DirSelect"));
    dirSelect_->setMinimumSize(220, 220);
    grid->addWidget(dirSelect_, 1, 0);

    fileSelect_ = new FileList(fraMode_);
    fileSelect_->setObjectName(QStringLiteral("FileSelect"));
    fileSelect_->setMinimumSize(200, 220);
    fileSelect_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(fileSelect_, 0, 1, 2, 1);

    auto* passRow = new QHBoxLayout();
    lblSub_ = new QLabel(QStringLiteral("パスワード"), fraMode_);
    lblSub_->setObjectName(QStringLiteral("lblSub"));
    txtPassword_ = new QLineEdit(fraMode_);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    txtPassword_->setToolTip(QStringLiteral("パスワード付MDBを開く場合はここにパスワードを入力して下さい"));
    lblSub_->setBuddy(txtPassword_);
    passRow->addWidget(lblSub_);
    passRow->addWidget(txtPassword_, 1);
    grid->addLayout(passRow, 2, 0, 1, 2);

    auto* checkRow = new QHBoxLayout();
    chkShowPass_ = new QCheckBox(QStringLiteral("パスワードを隠さない"), fraMode_);
    chkShowPass_->setObjectName(QStringLiteral("chkShowPass"));
    chkShowPass_->setToolTip(QStringLiteral("パスワードを隠さずに表示する場合はチェックして下さい"));
    chkSavePass_ = new QCheckBox(QStringLiteral("パスワードも保存する"), fraMode_);
    chkSavePass_->setObjectName(QStringLiteral("chkSavePass"));
    chkSavePass_->setToolTip(QStringLiteral("パスワードも保存する場合はチェックして下さい"));
    checkRow->addWidget(chkShowPass_);
    checkRow->addWidget(chkSavePass_);
    checkRow->addStretch(1);
    grid->addLayout(checkRow, 3, 0, 1, 2);
    outer->addWidget(fraMode_, 1);

    cmdOK_ = new QPushButton(QStringLiteral("接続"), central);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setToolTip(QStringLiteral("選択中のMDBファイルに接続します"));
    cmdOK_->setDefault(true);
    cmdOK_->setAutoDefault(true);
    outer->addWidget(cmdOK_);
    setCentralWidget(central);

    connect(driveSelect_, &DriveList::driveChanged, this, [this](const QString& root) {
        dirSelect_->setPath(root);  // a volume that cannot be read leaves the folder as it was
    });
    connect(dirSelect_, &FolderList::pathChanged, this, &frmLogin::onFolderChanged);
    connect(dirSelect_, &FolderList::filesDropped, this,
            [this](const QStringList& paths) { S_SelectDroppedPath(paths.first()); });
    connect(fileSelect_, &FileList::filesDropped, this,
            [this](const QStringList& paths) { S_SelectDroppedPath(paths.first()); });
    connect(fileSelect_, &QListWidget::itemDoubleClicked, this, [this] { S_Connect(); });
    connect(fileSelect_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { editMenu_->popup(fileSelect_->viewport()->mapToGlobal(at)); });
    connect(chkShowPass_, &QCheckBox::toggled, this, [this](bool show) {
        txtPassword_->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(chkSavePass_, &QCheckBox::clicked, this, &frmLogin::onSavePassClicked);
    connect(cmdOK_, &QPushButton::clicked, this, &frmLogin::S_Connect);
    // A main window has no default button of its own: Enter in the password box connects.
    connect(txtPassword_, &QLineEdit::returnPressed, this, &frmLogin::S_Connect);
}

void frmLogin::buildMenus() {
    auto addItem = [this](QMenu* menu, const QString& name, const QString& text, auto slot) {
        QAction* action = addNamedAction(menu, name, text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addItem(file, QStringLiteral("mnuMDACVersion"), QStringLiteral("MDACのバージョン(&M)"),
            [this] { S_ShowMDACVersion(); });
    QMenu* history = file->addMenu(QStringLiteral("履歴を開く"));
    history->setObjectName(QStringLiteral("mnuHistory"));
    for (int i = 0; i < kHistorySize; ++i)
        historyItems_[i] = addItem(history, QStringLiteral("mnuHistory_%1").arg(i), QStringLiteral("なし"),
                                   [this, i] { S_OpenHistory(i); });
    history->addSeparator();
    addItem(history, QStringLiteral("mnuHistoryClear"), QStringLiteral("履歴クリア"), [this] { S_ClearHistory(); });
    addItem(file, QStringLiteral("mnuExit"), QStringLiteral("終了(&X)"), [this] { close(); });

    editMenu_ = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    editMenu_->setObjectName(QStringLiteral("mnuEdit"));
    const QString creates[2] = {QStringLiteral("MDB作成(Access97)"), QStringLiteral("MDB作成(Access2000～2003)")};
    const QString compacts[2] = {QStringLiteral("MDB最適化(Access97)"),
                                 QStringLiteral("MDB最適化(Access2000～2003)")};
    for (int i = 0; i < 2; ++i) addItem(editMenu_, QStringLiteral("mnuCreate_%1").arg(i), creates[i], [this, i] { S_CreateMDB(i); });
    for (int i = 0; i < 2; ++i)
        addItem(editMenu_, QStringLiteral("mnuCompact_%1").arg(i), compacts[i], [this, i] { S_CompactDatabase(i); });
    editMenu_->addSeparator();
    addItem(editMenu_, QStringLiteral("mnuExtension"), QStringLiteral("拡張子設定"), [this] { S_SetExtension(); });

    QAction* options = menuBar()->addAction(QStringLiteral("オプション画面表示(&O)"));
    options->setObjectName(QStringLiteral("mnuOption"));
    connect(options, &QAction::triggered, this, [this] { S_ShowOptions(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&I)"));
    help->setObjectName(QStringLiteral("mnuHelpMenu"));
    const QString helps[3] = {QStringLiteral("リードミー(&R)"), QStringLiteral("ヘルプ(&H)"),
                              QStringLiteral("更新履歴(&A)")};
    for (int i = 0; i < 3; ++i) {
        QAction* a = addItem(help, QStringLiteral("mnuHelp_%1").arg(i), helps[i], [this, i] { S_OpenHelp(i); });
        if (i == 1) a->setShortcut(QKeySequence(Qt::Key_F1));
    }
    addItem(help, QStringLiteral("mnuAbout"), QStringLiteral("バージョン情報(&I)"), [this] { S_ShowAbout(); });
}

bool frmLogin::S_Load() {
    if (singleInstance_ && !singleInstance_->tryAcquire()) {
        MessageService::instance().warning(this, QStringLiteral("二重起動はできません。"), QString());
        return false;
    }
    gMDACVersion = QString::fromStdString(jet::ado::Connection::Version());
    if (gMDACVersion.isEmpty()) {
        MessageService::instance().warning(
            this, QStringLiteral("お使いのマシンにはMDACが正しくインストールされていません！"), QString());
        return false;
    }
    S_InitAppState();
    restoreLastFolder();

    cboDB_->clear();
    cboDB_->addItems({kAccess2000, kAccess97});
    cboDB_->setCurrentIndex(0);
    chkSavePass_->setChecked(iniGet(QStringLiteral("Option"), QStringLiteral("SavePass"), QStringLiteral("FALSE")) ==
                             QLatin1String("TRUE"));
    S_LoadOptions();
    S_GetHistory();
    adjustSize();
    S_RestoreWindowPosition(this, loginScreenKeys());
    applyStoredPattern();
    return true;
}

void frmLogin::restoreLastFolder() {
    const QString last = iniGet(QStringLiteral("DataBase"), QStringLiteral("Path"), QString());
    if (!last.isEmpty() && QFileInfo(last).isDir()) {
        driveSelect_->setDrive(last);
        dirSelect_->setPath(last);
        return;
    }
    // Nothing remembered: start where the user's files are.
    driveSelect_->setDrive(QDir::homePath());
    dirSelect_->setPath(QDir::homePath());
}

void frmLogin::applyStoredPattern() {
    const QString stored = iniGet(QStringLiteral("Option"), QStringLiteral("EXP"), kDefaultPattern);
    if (!fileSelect_->setPattern(stored)) fileSelect_->setPattern(kDefaultPattern);
    onFolderChanged(dirSelect_->Path());
}

void frmLogin::onFolderChanged(const QString& path) {
    fileSelect_->setFolder(path);
    if (fileSelect_->count() > 0) fileSelect_->setCurrentRow(0);
}

void frmLogin::S_Connect() {
    if (fileSelect_->count() == 0 || fileSelect_->FileName().isEmpty()) {
        warn(this, QStringLiteral("接続するMDBファイルを選択して下さい！"));
        return;
    }
    connectTo(dirSelect_->Path(), fileSelect_->FileName());
}

void frmLogin::connectTo(const QString& folder, const QString& fileName) {
    if (gMDACVersion == QLatin1String("2.1") && cboDB_->currentIndex() == 0) {
        warn(this, QStringLiteral("このバージョンでは Access 2000 形式以上の MDB ファイルを操作できません。") +
                       QStringLiteral("\r\n") + QStringLiteral("お使いのMDACのバージョンは 2.1 です。"));
        return;
    }
    AppState& s = appState();
    s.gMDBPath = (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + fileName;
    s.gDBName = fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
    s.gHistoryPath = F_MakeDBFolder() ? s.gAppPath + s.gDBName + QStringLiteral("/History.dat")
                                      : s.gAppPath + s.gDBName + QStringLiteral(".dat");
    const QString password = txtPassword_->text().trimmed();
    jet::ado::ConnectionSettings settings;
    settings.provider = cboDB_->currentIndex() == 1 ? jet::ado::Provider::Jet351 : jet::ado::Provider::Jet40;
    settings.dataSource = s.gMDBPath.toStdString();
    settings.password = password.toStdString();
    s.gAccessVersion = cboDB_->currentIndex() == 1 ? 97 : 2000;
    // Built by the provider's own rules, so a password or path holding ';' or quotes stays a
    // value and cannot add settings of its own to the string.
    s.gConnectString = QString::fromStdString(jet::ado::buildConnectionString(settings));

    cmdOK_->setText(QStringLiteral("接続中..."));
    cmdOK_->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = [this] {
        QApplication::restoreOverrideCursor();
        cmdOK_->setText(QStringLiteral("接続"));
    };
    jet::Status status;
    try {
        s.gConn = std::make_shared<jet::ado::Connection>();
        status = s.gConn->Open(s.gConnectString.toStdString());
    } catch (const std::exception& e) {
        status = jet::Error(jet::err::Generic, e.what());
    }
    if (!status) {
        s.gConn.reset();
        restore();
        warn(this, ErrorText(status.error().number, QString::fromStdString(status.error().description)));
        return;
    }
    iniPut(QStringLiteral("DataBase"), QStringLiteral("Path"), folder);
    S_SetHistory(s.gMDBPath, password);
    restore();
    ScreenNavigator::showMainScreen(this);
    emit connected();
}

// A remembered or given path is connected to exactly: when its folder or its file is gone the
// user is told so, instead of connecting to whatever file the lists happen to show.
void frmLogin::S_OpenPath(const QString& path, const QString& password) {
    const QFileInfo target(path);
    driveSelect_->setDrive(target.absolutePath());
    if (!selectFolder(target.absolutePath())) return;
    txtPassword_->setText(password);
    if (fileSelect_->selectName(target.fileName())) {
        S_Connect();
        return;
    }
    if (appState().gClsFile.F_ExistFile(target.absoluteFilePath().toStdString())) {
        connectTo(target.absolutePath(), target.fileName());  // a file the pattern does not list
        return;
    }
    warn(this, ErrorText(kErrFileNotFound, QStringLiteral("ファイルが見つかりません。")));
}

bool frmLogin::selectFolder(const QString& folder) {
    if (dirSelect_->setPath(folder)) return true;
    warn(this, ErrorText(kErrPathNotFound, QStringLiteral("パスが見つかりません。")));
    return false;
}

bool frmLogin::S_SelectDroppedPath(const QString& path) {
    driveSelect_->setDrive(path);
    return selectFolder(QString::fromStdString(appState().gClsString.F_GetFolder(path.toStdString())));
}

void frmLogin::S_SelectSpecialFolder(int kind) {
    const QString path = QString::fromStdString(appState().gClsFolder.F_GetSPFolder(kind));
    if (path.isEmpty()) return;
    driveSelect_->setDrive(path);
    dirSelect_->setPath(path);
}

void frmLogin::S_GetHistory() {
    HistoryPaths.fill(QString());
    HistoryPasswords.fill(QString());
    legacyCodes_.fill(QString());
    SecretStore& secrets = SecretStore::instance();
    int next = 0;
    for (int i = 0; i < kHistorySize; ++i) {
        const QString path = iniGet(QStringLiteral("History"), historyKey("Path_", i), QString()).trimmed();
        const QString codes = iniGet(QStringLiteral("History"), historyKey("Pass_", i), QString()).trimmed();
        if (path.isEmpty()) continue;
        QString password = QString::fromStdString(qrnl::F_CodesToPass(codes.toStdString()));
        if (!password.isEmpty()) {
            // A password an older version kept in the settings file moves to the secret store;
            // the next save then blanks it in the file.
            if (secrets.persistent()) secrets.store(path, password);
        } else if (auto saved = secrets.lookup(path)) {
            password = *saved;
        }
        HistoryPaths[next] = path;
        HistoryPasswords[next] = password;
        legacyCodes_[next] = codes;
        ++next;
    }
    S_SetHistoryMenu();
}

QString frmLogin::F_HistoryCaption(const QString& path) {
    if (ByteLengthCp932(path) <= kHistoryCaptionBytes) return path;
    return QStringLiteral("...") + reversed(LeftBytesCp932(reversed(path), kHistoryCaptionBytes));
}

void frmLogin::S_SetHistoryMenu() {
    for (int i = 0; i < kHistorySize; ++i) {
        const bool empty = HistoryPaths[i].isEmpty();
        QString caption = empty ? QStringLiteral("なし") : F_HistoryCaption(HistoryPaths[i]);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a path is no mnemonic
        historyItems_[i]->setText(caption);
        historyItems_[i]->setEnabled(!empty);
    }
}

void frmLogin::S_SetHistory(const QString& path, const QString& password) {
    int found = -1;
    for (int i = 0; i < kHistorySize; ++i)
        if (!HistoryPaths[i].isEmpty() && HistoryPaths[i].compare(path, Qt::CaseInsensitive) == 0) found = i;
    const int last = found >= 0 ? found : kHistorySize - 1;
    // The entry that falls out of the history takes its saved password with it.
    if (found < 0 && !HistoryPaths[last].isEmpty()) SecretStore::instance().remove(HistoryPaths[last]);
    for (int i = last; i > 0; --i) {
        HistoryPaths[i] = HistoryPaths[i - 1];
        HistoryPasswords[i] = HistoryPasswords[i - 1];
        legacyCodes_[i] = legacyCodes_[i - 1];
    }
    HistoryPaths[0] = path;
    HistoryPasswords[0] = password;
    legacyCodes_[0].clear();
    S_SaveHistory();
    S_SetHistoryMenu();
}

void frmLogin::S_SaveHistory() {
    SecretStore& secrets = SecretStore::instance();
    const bool save = chkSavePass_->isChecked();
    for (int i = 0; i < kHistorySize; ++i) {
        const QString& path = HistoryPaths[i];
        iniPut(QStringLiteral("History"), historyKey("Path_", i), path);
        // No password is ever written to the settings file. An old entry's codes stay only
        // while no secret store could take them over, so an upgrade loses nothing.
        const bool keepLegacy = save && !secrets.persistent() && !legacyCodes_[i].isEmpty();
        iniPut(QStringLiteral("History"), historyKey("Pass_", i), keepLegacy ? legacyCodes_[i] : QString());
        if (path.isEmpty()) continue;
        if (save && !HistoryPasswords[i].isEmpty())
            secrets.store(path, HistoryPasswords[i]);
        else
            secrets.remove(path);
    }
}

void frmLogin::S_OpenHistory(int index) {
    if (index < 0 || index >= kHistorySize || HistoryPaths[index].isEmpty()) return;
    S_OpenPath(HistoryPaths[index], HistoryPasswords[index]);
}

void frmLogin::S_ClearHistory() {
    if (!MessageService::instance().askOkCancel(this, QStringLiteral("クリアすると元に戻せませんが良いですか？"),
                                                appState().gAppTitle))
        return;
    for (const QString& path : HistoryPaths)
        if (!path.isEmpty()) SecretStore::instance().remove(path);
    HistoryPaths.fill(QString());
    HistoryPasswords.fill(QString());
    legacyCodes_.fill(QString());
    S_SetHistoryMenu();
    S_SaveHistory();
}

void frmLogin::onSavePassClicked(bool checked) {
    iniPut(QStringLiteral("Option"), QStringLiteral("SavePass"), checked ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (checked && !SecretStore::instance().persistent() && !sessionOnlyNoticeShown_) {
        sessionOnlyNoticeShown_ = true;
        MessageService::instance().information(
            this,
            QStringLiteral("パスワードを保存できるキーリング（Secret Service）が見つかりません。") +
                QStringLiteral("\r\n") + QStringLiteral("パスワードはこの実行中だけ記憶されます。"),
            appState().gAppTitle);
    }
}

void frmLogin::S_SetExtension() {
    const auto answer = MessageService::instance().input(
        this, QStringLiteral("設定する拡張子を *.aaa;*.bbb のように入力して下さい。"), QStringLiteral("拡張子設定"),
        fileSelect_->Pattern());
    if (!answer || answer->trimmed().isEmpty()) return;
    QString pattern = answer->trimmed();
    if (!fileSelect_->setPattern(pattern)) {
        pattern = kDefaultPattern;
        fileSelect_->setPattern(pattern);
    }
    onFolderChanged(dirSelect_->Path());
    iniPut(QStringLiteral("Option"), QStringLiteral("EXP"), pattern);
}

void frmLogin::S_ShowMDACVersion() {
    MessageService::instance().information(
        this, QStringLiteral("お使いのマシンにインストールされている MDAC のバージョンは ") + gMDACVersion +
                  QStringLiteral(" です。"),
        appState().gAppTitle);
}

QString frmLogin::F_HelpFilePath(int index) {
    static const char* const names[3] = {"Readme_A.txt", "Help_A.txt", "History_A.txt"};
    if (index < 0 || index > 2) return QString();
    const QString name = QString::fromLatin1(names[index]);
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QStringList folders = {appState().gAppPath, exeDir, exeDir + QStringLiteral("/../share/quarnel-access")};
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        const QString path = QDir(folder).filePath(name);
        if (appState().gClsFile.F_ExistFile(path.toStdString())) return QDir::cleanPath(path);
    }
    return QString();
}

void frmLogin::S_OpenHelp(int index) {
    const QString path = F_HelpFilePath(index);
    if (path.isEmpty()) {
        warn(this, QStringLiteral("ファイルが見つかりません。"));
        return;
    }
    S_OpenTextFile(this, path, appState().gAppTitle);
}

void frmLogin::S_ShowOptions() {
    frmOption options(this);
    options.exec();
}

void frmLogin::S_ShowAbout() {
    frmAbout about(this);
    about.exec();
}

void frmLogin::closeEvent(QCloseEvent* event) {
    S_SaveWindowPosition(this, loginScreenKeys());
    event->accept();
    emit unloaded();
}

}  // namespace quarnel
