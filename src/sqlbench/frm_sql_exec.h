#pragma once
// The SQL execution screen: free SQL typed or loaded from a file, run on the open database, the
// result shown as text and saved as TXT or CSV, with templates, text conversions, the history
// and the input assistant.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

#include "ui/caller_stand_in.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace quarnel {

class QueryRunner;

class frmTextCopy;
struct QueryText;

class frmExeSQL : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonCount = 8;  // cmdExe(0) … cmdExe(7)
    static constexpr int kDesignWidthTwips = 10995;
    static constexpr int kDesignHeightTwips = 7050;

    explicit frmExeSQL(QWidget* parent = nullptr);
    ~frmExeSQL() override;

    // The way in from the main screen: hides `caller`, shows a new SQL screen (not modal) that
    // deletes itself when closed and then shows `caller` again.
    static frmExeSQL* S_Show(QWidget* caller);

    // Fills the combo boxes and places the window.
    void S_Load();

    // "実行": runs the statement of txtSQL as a query or a command.
    void S_Execute();
    // The rows of the query as text (header line when `header`); warns at the row and size
    // limits and on failure (then empty); a query that ran enters the history.
    QString F_QueryToText(const QString& sql, bool header);
    // Asks a running query to stop; the screen returns to the user at once.
    void S_AbandonQuery();
    bool isRunning() const { return running_; }

    void S_OpenFile();
    void S_ClearSQL();
    void S_ShowHistory();
    void S_ClearResult();
    // false: text file, true: CSV file.
    void S_SaveResult(bool csv);
    void S_ShowAssist();
    // Item `index` of cboSQL (0 is the label).
    void S_PasteTemplate(int index);
    // Item `index` of cboText (0 is the label).
    void S_ConvertSelection(int index);

    // The statement box as the statement runs: line breaks are CRLF.
    QString F_SQLText() const;
    void S_SetSQLText(const QString& text);
    // The text kept for saving: the last SELECT result.
    QString lastResult() const { return lastResult_; }

    static QStringList F_TemplateItems();
    static QString F_TemplateText(int index);
    static QStringList F_ConversionItems();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void showResult(const QString& text);
    QueryText runQuery(const QString& sql, bool header);
    // Waits for work on the worker thread; a slow one shows the stop button. True when stopped.
    bool waitWithStopButton(QueryRunner& job);
    void runStatement(const QString& sql);
    void setRunning(bool running);
    // The controls that reach the database wait for a running or abandoned query to leave it.
    void updateDatabaseControls();

    QPlainTextEdit* txtSQL_ = nullptr;
    QPlainTextEdit* txtResult_ = nullptr;
    QComboBox* cboSQL_ = nullptr;
    QComboBox* cboText_ = nullptr;
    QCheckBox* chkColumn_ = nullptr;
    QPushButton* cmdAssist_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    QTimer* strayWatch_ = nullptr;
    std::array<QPushButton*, kButtonCount> cmdExe_{};

    CallerStandIn standIn_;
    QPointer<frmTextCopy> assist_;
    QString lastResult_;
    bool running_ = false;
    bool abandonRequested_ = false;
};

}  // namespace quarnel
