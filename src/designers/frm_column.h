#pragma once
// The column dialog: one column's name, type, length, NOT NULL, default and UNIQUE, checked and
// composed into a ColumnSpec text. It reads and writes nothing but that text, so every designer
// and the dictionary editor use it alike.
#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarnel {

class UpDownControl;

class frmColumn : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNameMaxLength = 128;
    static constexpr int kDefaultMaxLength = 30;

    explicit frmColumn(QWidget* parent = nullptr);
    ~frmColumn() override;

    // Shows the dialog modally with `strAttr` (a ColumnSpec text, or empty for a new column).
    // The composed ColumnSpec when the user registers; `strAttr` unchanged otherwise.
    static QString F_ShowForm(const QString& strAttr, QWidget* parent = nullptr);

    // Fills the controls from `strAttr` and keeps it as the result (F_ShowForm does this first).
    void S_Load(const QString& strAttr);
    // Checks the entries; when they pass, composes the result and closes.
    void S_Register();

    QString result() const { return result_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void typeChanged();
    void attachLengthUpDown(long maximum, long minimum);
    void warn(const QString& text);
    void setHighlight(QWidget* control, bool focused);

    std::array<QLabel*, 7> lblSub_{};
    QLineEdit* txtFieldName_ = nullptr;
    QComboBox* cboType_ = nullptr;
    QLineEdit* txtLen_ = nullptr;
    QLineEdit* txtKeta_ = nullptr;
    QCheckBox* chkNotNull_ = nullptr;
    QLineEdit* txtDefault_ = nullptr;
    QCheckBox* chkUnique_ = nullptr;
    QPushButton* cmdExe_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    UpDownControl* lengthUpDown_ = nullptr;
    UpDownControl* digitsUpDown_ = nullptr;
    int lengthDesignWidth_ = 0;
    QString result_;
};

}  // namespace quarnel
