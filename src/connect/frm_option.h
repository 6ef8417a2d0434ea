#pragma once
// The options screen: the four option flags and the four default folders, saved at once.
#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace quarnel {

class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(QWidget* parent = nullptr);

    void S_GetFolder(int index);
    // Checks the four folders, saves everything and closes; false (and open) on a bad folder.
    bool S_Save();

private:
    QCheckBox* addCheck(const char* name, const QString& text, const QString& tip, bool value);
    std::array<QCheckBox*, 4> checks_{};
    std::array<QLineEdit*, 4> txtPath_{};
};

}  // namespace quarnel
