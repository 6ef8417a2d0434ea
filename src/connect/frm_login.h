#pragma once
// The connection screen: the first and the last screen of the program. Its load step is the
// start-up of the whole program; closing it ends the program.
#include <QMainWindow>
#include <QString>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace quarnel {

class DriveList;
class FileList;
class FolderList;
class SingleInstance;

class frmLogin : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kHistorySize = 5;

    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    // The guard against a second instance that the load step asks; none: no check.
    void setSingleInstance(SingleInstance* guard) { singleInstance_ = guard; }

    // The start-up of the program. False when the program must end (after its warning).
    bool S_Load();

    // Connects to the file selected in the lists.
    void S_Connect();
    // Selects the file's folder and the file, puts the password in and connects, as a history
    // item does (also the way in for a path given on the command line).
    void S_OpenPath(const QString& path, const QString& password);

    void S_GetHistory();
    void S_SetHistoryMenu();
    void S_SetHistory(const QString& path, const QString& password);
    void S_SaveHistory();
    void S_OpenHistory(int index);
    void S_ClearHistory();

    // "MDB最適化": 0 to the Access 97 format, 1 to the Access 2000 format.
    void S_CompactDatabase(int index);
    void S_SetExtension();
    // "MDB作成": a new, empty database file in the selected folder; index 0 Access 97, 1 Access
    // 2000-2003.
    void S_CreateMDB(int index);
    void S_ShowMDACVersion();
    void S_OpenHelp(int index);
    void S_ShowOptions();
    void S_ShowAbout();
    void S_SelectSpecialFolder(int kind);
    // The first path decides: its volume and its folder are selected.
    bool S_SelectDroppedPath(const QString& path);

    QString gMDACVersion;
    std::array<QString, kHistorySize> HistoryPaths;
    std::array<QString, kHistorySize> HistoryPasswords;

    // The caption of a history item for a path.
    static QString F_HistoryCaption(const QString& path);
    // The help text of that index (0 Readme_A.txt, 1 Help_A.txt, 2 History_A.txt), found beside
    // the settings, beside the executable or in the installed data folder; empty when none.
    static QString F_HelpFilePath(int index);

signals:
    // Emitted when the screen is closed: the program ends.
    void unloaded();
    // Emitted after a successful connection.
    void connected();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void restoreLastFolder();
    void applyStoredPattern();
    void onSavePassClicked(bool checked);
    void onFolderChanged(const QString& path);
    void connectTo(const QString& folder, const QString& fileName);
    bool selectFolder(const QString& folder);

    SingleInstance* singleInstance_ = nullptr;
    // Raw Pass_i values of an older settings file, carried along unchanged where no secret store
    // can take them over.
    std::array<QString, kHistorySize> legacyCodes_;
    bool sessionOnlyNoticeShown_ = false;

    QComboBox* cboDB_ = nullptr;
    QGroupBox* fraMode_ = nullptr;
    DriveList* driveSelect_ = nullptr;
    std::array<QToolButton*, 2> cmdSPFolder_{};
    FolderList* dirSelect_ = nullptr;
    FileList* fileSelect_ = nullptr;
    QLabel* lblSub_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
    QCheckBox* chkShowPass_ = nullptr;
    QCheckBox* chkSavePass_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QMenu* editMenu_ = nullptr;
    std::array<QAction*, kHistorySize> historyItems_{};
};

}  // namespace quarnel
