#pragma once
// The object browser of a connected database: one kind of object listed at a time, the
// operations on the selected object, and the way to every other screen. Closing it disconnects.
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

namespace quarnel {

class clsListViewEX;
class frmMasterA;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kKindCount = 5;
    static constexpr int kOperationCount = 5;
    static constexpr int kOtherCount = 3;
    static constexpr int kSubFormCount = 7;
    static constexpr int kSqlScreen = 5;  // index of the SQL execution screen among the sub-screens
    static constexpr int kDictionaryScreen = 6;

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Fills the kinds and the list, loads the SQL history and places the window.
    void S_Load();
    // Refills the list when `kind` is the kind shown (designers call it after creating an object).
    void S_RefreshList(int kind);

    int ObjectKind() const;
    static QString F_KindText(int kind);
    // The name the operations act on: the trimmed cell 1 for constraints, else cell 0; empty
    // without a valid selected row.
    QString F_SelectedName() const;
    static QString F_CountText(int count);
    clsListViewEX& listView() { return *list_; }
    // The data search screen opened from here, while it lives.
    frmMasterA* searchScreen() const;

    void S_FindObject();
    void S_SaveList();
    void S_OpenObject();
    void S_ShowCreateSQL();
    void S_DeleteAllRows();
    void S_DropSelected();
    void S_CopyObjectName();
    void S_OpenHelp();
    void S_ShowOptions();
    void S_OpenSqlScreen();
    // File output and import of the selected table or view, and the bulk output screen.
    void S_OpenFileOutput();
    void S_OpenImport();
    void S_OpenBulkOutput();
    void S_OpenDictionary();
    void S_OpenViewDesigner();
    void S_OpenIndexDesigner();
    void S_ShowColumnInfo();
    // The table designer, empty or with the columns of the selected table, and table alteration.
    void S_OpenTableDesigner();
    void S_CloneTable();
    void S_AlterTable();

    static QString F_IndexDetails(const QString& name, const QString& flags, const QString& type,
                                  const QString& table);
    static QString F_ConstraintDetails(const QString& code, const QString& name, const QString& table);
    static QString F_IndexCreateSQL(const QString& name, const QString& flags, const QString& table);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void onKindChanged();
    void fillList();
    void applyKindEnabling();
    void updateCount();
    // False (after the warning) when no row of the list is selected.
    bool requireSelection();
    // False (after the warning) when the list shows another kind than tables.
    bool requireTableKind();
    // Yes/No with No preselected, for operations that cannot be undone.
    bool askIrreversible(const QString& question);
    QString cell(int column) const;
    void showText(const QString& text, const QString& title);
    void popupOperations();
    void openSearchScreen(const QString& name, bool isTable);
    bool loadSelectedDefinition();

    clsListViewEX* list_ = nullptr;
    QWidget* picLV_ = nullptr;
    QComboBox* cboKind_ = nullptr;
    QComboBox* cboUser_ = nullptr;
    QLabel* lblObjectNum_ = nullptr;
    QCheckBox* chkSysTBL_ = nullptr;
    QToolButton* cmdSave_ = nullptr;
    QToolButton* cmdFind_ = nullptr;
    std::array<QToolButton*, kSubFormCount> cmdSubForm_{};
    std::array<QToolButton*, kOperationCount> cmdTableExe_{};
    std::array<QToolButton*, kOtherCount> cmdTableOther_{};
    QToolButton* cmdTableClone_ = nullptr;

    QMenu* mnuObject_ = nullptr;
    QAction* mnuSave_ = nullptr;
    std::array<QAction*, kSubFormCount> mnuSubForm_{};
    std::array<QAction*, kOperationCount> mnuTableExe_{};
    std::array<QAction*, kOtherCount> mnuTableOther_{};
    QAction* mnuTableClone_ = nullptr;
    QAction* mnuCopyName_ = nullptr;

    QPointer<frmMasterA> searchScreen_;
    bool showSystem_ = false;
    bool closing_ = false;
};

// Makes, loads and returns the main screen; the factory the connection screen hands over to.
QWidget* CreateMainScreen(QWidget* loginScreen);
// Makes the connection screen open frmMain after a successful connection.
void RegisterMainScreen();

}  // namespace quarnel
