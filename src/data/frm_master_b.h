#pragma once
// The record editor: one row of the loaded table as a vertical form, one field row per column
// (name, NULL toggle, value), added, re-used, changed, deleted or only shown. The data search
// screen loads it once, hides while it is shown, and gets its list updated when a change ran.
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <vector>

#include "data/record_statements.h"
#include "ui/cls_status_bar.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace quarnel {

class frmMasterA;

class frmMasterB : public QMainWindow {
    Q_OBJECT
public:
    enum Mode : int { ModeNew = 0, ModeReuse = 1, ModeUpdate = 2, ModeDelete = 3, ModeView = 4 };
    static constexpr int kModeCount = 5;
    // Field rows shown at once; the scroll bar pages through the rest.
    static constexpr int kPageRows = 15;

    explicit frmMasterB(frmMasterA* searchScreen, QWidget* parent = nullptr);
    ~frmMasterB() override;

    // Builds one field row per column of the loaded definition and places the window.
    void S_Load();
    bool isLoaded() const { return loaded_; }
    // Opens the editor on the table in a mode; modes 1-4 re-read the row whose list cells are
    // `strData`. Goes back to the search screen when the row cannot be read.
    void S_ShowForm(const QString& strTable, int intMode, const QString& strData, bool blnCanNotUse);
    // Keeps the window's position; the search screen calls it before it lets the editor go.
    void S_Unload();

    // The execute button: checks, asks, runs the statement and goes back on success.
    void S_Execute();
    void S_ClearFields();
    // Hides the editor and shows the search screen.
    void S_Return();

    // What leaving a field checks: its byte length, its value and a number's range. False keeps
    // the focus there.
    bool F_LeaveField(int i);

    int mode() const { return mode_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    const std::vector<bool>& changedFlags() const { return changed_; }
    // The condition the update uses, made when the row was read.
    const QString& storedWhere() const { return storedWhere_; }
    // The statement of the last execution, whether it ran or not.
    const QString& lastStatement() const { return lastStatement_; }
    QString statusText() const { return statusBar_.Text(); }

    // The column information view and the file output screen attach here once they exist: they
    // connect to the signal below and switch the button on.
    void S_SetColumnInfoAvailable(bool available);
    void S_SetFileOutputAvailable(bool available);

signals:
    // "ファイル出力": the file output screen for the table, with an empty WHERE text.
    void fileOutputRequested(const QString& tableName, const QString& whereText);
    // "カラム情報": the column information view of the loaded definition.
    void columnInfoRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FieldRow {
        QLabel* label = nullptr;
        QPushButton* nullBox = nullptr;
        QLineEdit* text = nullptr;
    };

    void buildButtons();
    void buildRow(int i);
    void placeRows(int first);
    void setModeStates();
    void emptyField(int i);
    bool loadRecord(const QString& strData);
    void focusFirstField();
    void nullToggled(int i, bool ticked);
    void textChanged(int i);
    bool keyPress(int i, QKeyEvent* event);
    void moveFrom(int i, bool backwards);
    void openDateTimeAssistant(int i);
    // The checks before execution, column by column; false at the first failing column.
    bool checkFields();
    void focusField(int i);
    bool isKeyColumn(int i) const;
    std::vector<FieldValue> fieldValues() const;
    QString listRowText() const;
    const ColumnInfo& column(int i) const;
    int twips(int value) const;

    QPointer<frmMasterA> search_;
    QString tableName_;
    int mode_ = ModeNew;
    bool canNotUse_ = false;
    bool loaded_ = false;
    bool filling_ = false;
    bool refocusing_ = false;
    std::vector<bool> changed_;
    QString storedWhere_;
    QString lastStatement_;

    std::vector<FieldRow> rows_;
    QWidget* fields_ = nullptr;
    QPushButton* cmdExe_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdInfo_ = nullptr;
    QPushButton* cmdOutput_ = nullptr;
    QPushButton* cmdEnd_ = nullptr;
    QScrollBar* vScroll_ = nullptr;
    QLabel* lblHint_[2] = {nullptr, nullptr};
    clsStatusBar statusBar_;
};

}  // namespace quarnel
