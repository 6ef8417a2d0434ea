#pragma once
// The date and time assistant of the record editor: the user picks a date on a drop-down
// calendar and a time on spin buttons, and the chosen parts come back as the field's new text.
#include <QDialog>
#include <QString>

#include <array>

#include "ui/cls_dt_picker.h"

class QCheckBox;
class QPushButton;

namespace quarnel {

class frmDateTime : public QDialog {
    Q_OBJECT
public:
    explicit frmDateTime(QWidget* parent = nullptr);
    ~frmDateTime() override;

    // Shows the assistant modally, preset from `strDateTime`. The picked date and/or time
    // ("yyyy/mm/dd hh:mm:ss", either part alone, or an empty text when neither is used), or the
    // trimmed input when the user cancels or closes the window.
    QString F_InputDateTime(const QString& strDateTime);

    // Sets the pickers and the result up as F_InputDateTime does, without showing the window
    // (F_InputDateTime then shows it; tests drive it from here).
    void S_Prepare(const QString& strDateTime);
    const QString& result() const { return result_; }

    clsDTPicker& datePicker() { return date_; }
    clsDTPicker& timePicker() { return time_; }

private:
    void apply();

    QString result_;
    clsDTPicker date_;
    clsDTPicker time_;
    std::array<QCheckBox*, 2> chkUse_{};
    QWidget* picDate_ = nullptr;
    QWidget* picTime_ = nullptr;
    std::array<QPushButton*, 2> cmdExe_{};
};

}  // namespace quarnel
