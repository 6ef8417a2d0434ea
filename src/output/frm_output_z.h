#pragma once
// The bulk output screen: the design documents or the CREATE statements of many objects at once,
// into one file or one file per object.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quarnel {

class clsPrgBar;

class frmOutputZ : public QDialog {
    Q_OBJECT
public:
    enum Content { kDocCsv = 0, kDocTxt = 1, kDocExcel = 2, kDataExcel = 3, kCreateSQL = 4 };

    explicit frmOutputZ(QWidget* parent = nullptr);
    ~frmOutputZ() override;

    static void S_Show(QWidget* owner);
    // Loading: the lists, the path and the objects of the first kind.
    void S_Load();

    void cboKind_Click();
    void cboFile_Click();
    void txtPath_Validate();
    void cmdSelect_Click(int index);
    void cmdGetPath_Click();
    void cmdExe_Click();
    void cmdStop_Click() { keepGoing_ = false; }

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool checkBeforeOutput();
    void setWorking(bool working);
    // The objects' texts; true when every object was written.
    bool outputOneFile(int checked);
    bool outputFilePerObject(int checked, int& written);
    // The text of one object for the text contents; nullopt after a failure that was shown.
    QString objectText(int row, const QString& name, bool sepFile);
    QString displayName(int row) const;
    void loadDefinition(int row);
    QString dataQuery(int row) const;
    bool stepProgress(int handled, int checked);

    QComboBox* cboUser_ = nullptr;
    QComboBox* cboKind_ = nullptr;
    QListWidget* lstObject_ = nullptr;
    QPushButton* cmdSelect_[2] = {};
    QCheckBox* chkNoSchema_ = nullptr;
    QCheckBox* chkSepFile_ = nullptr;
    QComboBox* cboFile_ = nullptr;
    QGroupBox* fraOutput_ = nullptr;
    QLineEdit* txtPath_ = nullptr;
    QPushButton* cmdGetPath_ = nullptr;
    QPushButton* cmdExe_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    clsPrgBar* prgBar_ = nullptr;
    int content_ = kDocCsv;
    bool keepGoing_ = false;
    bool running_ = false;
};

}  // namespace quarnel
