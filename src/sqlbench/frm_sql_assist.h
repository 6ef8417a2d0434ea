#pragma once
// The SQL input assistant: a small window kept above the SQL screen that pastes object and
// column names into that screen's SQL box, so they need not be typed.
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace quarnel {

class frmTextCopy : public QWidget {
    Q_OBJECT
public:
    explicit frmTextCopy(QWidget* parent = nullptr);

    // Keeps the box to paste into, fills the lists and shows the window on top.
    void S_ShowForm(QPlainTextEdit* txtRef);
    // Refills the objects of the chosen kind (and the columns of the first one).
    void S_FillObjects();
    void S_FillColumns();
    // 0 pastes the object name, 1 the column name.
    void S_Paste(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QPlainTextEdit> txtRef_;
    QComboBox* cboUser_ = nullptr;
    QComboBox* cboKind_ = nullptr;
    QComboBox* cboObject_ = nullptr;
    QComboBox* cboColumn_ = nullptr;
    QPushButton* cmdPaste_[2] = {nullptr, nullptr};
    QCheckBox* chkSysTBL_ = nullptr;
    bool placed_ = false;
};

}  // namespace quarnel
