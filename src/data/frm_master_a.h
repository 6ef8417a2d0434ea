#pragma once
// The data search screen: the rows of one table or view, found with a WHERE text of the user's
// own, listed, copied, and handed to the record editor. Conditions can be kept in one file per
// object. The main screen hides while this screen is open and comes back when it closes.
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace quarnel {

class clsListViewEX;
class frmMasterB;

class frmMasterA : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kModeCount = 5;
    static constexpr int kOtherCount = 4;
    // The 10,000-row question tells the user that rows from the 10,000th on are not listed.
    static constexpr int kListRowLimit = 9999;

    // `returnTo` is shown again when this screen closes (the main screen).
    explicit frmMasterA(QWidget* returnTo = nullptr, QWidget* parent = nullptr);
    ~frmMasterA() override;

    // Loads the object's definition, sets the screen up and shows it; closes at once when the
    // definition cannot be loaded. gIsTable tells a table from a view.
    void S_LoadForm(const QString& strTable);

    // Called by the record editor after it changed the database.
    void S_EditDataADD(const QString& strData);
    void S_EditDataUPD(const QString& strData);
    void S_EditDataDEL();
    // Modes 1-4 are available while the list has rows; mode 0 always.
    void S_LockModeButton();
    bool F_ModeAvailable(int mode) const;

    // Builds the statements from the condition box, counts the rows and asks about big counts;
    // false when the search should not go on.
    bool F_BuildSearchSQL();
    void S_Search();
    void S_ClearList();
    // Stops a search that is filling the list; the rows read so far stay.
    void S_AbandonSearch();
    void S_SaveWhere();
    void S_LoadWhere();
    void S_ClearWhere();
    // Checks the selection the mode needs and makes the row data for the record editor.
    void S_OpenEditor(int mode);
    void S_CopyRow();
    // The file output screen with this screen's WHERE text, and the import screen.
    void S_OpenFileOutput();
    void S_OpenImport();
    // The column information view over `over` (this screen or the record editor).
    void S_ShowColumnInfo(QWidget* over);
    void S_ShowOptions();

    // The texts of columns 0..gColumnCount of a row joined with TAB.
    QString F_RowText(int row) const;
    // What the record editor is handed for modes 1-4: the row text without CR and LF.
    QString F_EditorRowData() const;

    const QString& tableName() const { return tableName_; }
    const QString& searchSQL() const { return searchSQL_; }
    const QString& countSQL() const { return countSQL_; }
    const QString& whereFilePath() const { return whereFilePath_; }
    bool loadFailed() const { return loadFailed_; }
    bool hasUnsupported() const { return hasUnsupported_; }
    bool isSearching() const { return searching_; }
    clsListViewEX& listView() { return *list_; }
    // The record editor, loaded with the screen when every column can be edited, else at its
    // first use; null before that.
    frmMasterB* recordEditor() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void setUpList();
    void placeWindow();
    bool loadDefinition();
    void locateWhereFile();
    void conditionChanged();
    void paste(int combo, int index);
    void showPosition();
    void sortByColumn(int column);
    int countRows();
    void fillList();
    // False (after the warnings) when the list is empty or has no selected row.
    bool requireSelectedRow(const QString& noSelectionText);
    QString conditionText() const;
    void setDisplay(const QString& text);
    frmMasterB* loadEditor();
    // The editor's file output command opens the file output screen for its table.
    void attachEditorFileOutput(frmMasterB* editor);

    QString tableName_;
    QString whereFilePath_;
    QString searchSQL_;
    QString countSQL_;
    bool loadFailed_ = false;
    bool activated_ = false;
    bool hasUnsupported_ = false;
    bool searching_ = false;
    bool abandon_ = false;
    bool closeAfterSearch_ = false;
    bool closed_ = false;
    std::array<bool, kModeCount> modeOn_{};

    QPointer<QWidget> returnTo_;
    QPointer<frmMasterB> editor_;
    clsListViewEX* list_ = nullptr;
    QWidget* picLV_ = nullptr;
    QLabel* lblSelect_ = nullptr;
    QLabel* lblWhere_ = nullptr;
    QLabel* lblDisp_ = nullptr;
    QPlainTextEdit* txtSQL_ = nullptr;
    std::array<QComboBox*, 2> cboPaste_{};
    QCheckBox* chkOrderBy_ = nullptr;
    std::array<QPushButton*, 2> cmdSearchA_{};
    std::array<QPushButton*, 3> cmdSearchB_{};
    std::array<QPushButton*, kModeCount> cmdMode_{};
    std::array<QPushButton*, kOtherCount> cmdOtherA_{};
    QPushButton* cmdEnd_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    QMenu* mnuMode_ = nullptr;
    std::array<QAction*, kModeCount> mnuModeItems_{};
    std::array<QAction*, kOtherCount> mnuOtherItems_{};
};

}  // namespace quarnel
