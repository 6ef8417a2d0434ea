#pragma once
// The file output screen: one table's or view's data as CSV, TXT or INSERT statements, its column
// information as CSV or TXT, or its CREATE statement as an SQL file.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quarnel {

class clsPrgBar;

class frmOutputA : public QDialog {
    Q_OBJECT
public:
    enum Content { kData = 0, kColumnInfo = 1, kCreateSQL = 2, kInsertSQL = 3 };
    enum FileType { kCsv = 0, kTxt = 1, kExcel = 2, kExcelFast = 3, kSql = 4 };

    explicit frmOutputA(QWidget* parent = nullptr);
    ~frmOutputA() override;

    // Shows the screen modally for the object whose definition is loaded; strWhere is the first
    // WHERE text.
    static void S_Init(QWidget* owner, const QString& strTable, const QString& strWhere);
    // The part of S_Init before the screen is shown (tests drive the screen from here).
    void S_Prepare(const QString& strTable, const QString& strWhere);

    void optKind_Click(int index);
    void optFileType_Click(int index);
    void txtPath_LostFocus();
    void cmdGetPath_Click();
    void cmdExe_Click();
    void cmdStop_Click();
    int fileType() const { return fileType_; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void chooseFileType(int index);
    void fixExtension();
    void txtWhere_Change();
    void lstField_Click();
    void setWorking(bool working);
    void runOutput(bool header);
    QString whereText() const;

    QGroupBox* fraOutput_[6] = {};
    QRadioButton* optKind_[4] = {};
    QRadioButton* optFileType_[5] = {};
    QRadioButton* optHeader_[2] = {};
    QRadioButton* optLine_[2] = {};
    QListWidget* lstField_ = nullptr;
    QLabel* lblSelect_ = nullptr;
    QLabel* lblWhere_ = nullptr;
    QPlainTextEdit* txtWhere_ = nullptr;
    QLineEdit* txtPath_ = nullptr;
    QPushButton* cmdGetPath_ = nullptr;
    QCheckBox* chkPrg_ = nullptr;
    QPushButton* cmdExe_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    clsPrgBar* prgBar_ = nullptr;
    QString objectName_;
    int fileType_ = kCsv;
    bool running_ = false;
    bool wherePresent_ = false;  // the WHERE label is red: the text takes part in the query
};

}  // namespace quarnel
