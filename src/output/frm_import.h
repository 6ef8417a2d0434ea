#pragma once
// The import screen: adds the lines of a CSV or tab-separated file to one table as new rows.
#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace quarnel {

class frmImport : public QDialog {
    Q_OBJECT
public:
    explicit frmImport(QWidget* parent = nullptr);

    // Keeps the table name and shows the screen modally; the table's definition is loaded.
    static void S_Init(QWidget* owner, const QString& strTable);
    // The part of S_Init before the screen is shown (tests drive the screen from here).
    void S_Prepare(const QString& strTable);

    // The file is asked for through the open-file dialog.
    void cmdImport_Click();
    void cmdCancel_Click();
    bool importing() const { return importing_; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void S_ParseImportText(const QString& path);
    QRadioButton* optSep_[2] = {};
    QCheckBox* chkNoOneRead_ = nullptr;
    QPushButton* cmdImport_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QString table_;
    bool importing_ = false;
};

}  // namespace quarnel
