#pragma once
// Up-down (spin) buttons attached to a text box: the screens use them for whole-number inputs.
#include <QWidget>

class QLineEdit;

namespace quarnel {

// The up-down control itself: writes its position into the text box and wraps at the ends.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    UpDownControl(QWidget* parent, QLineEdit* buddy, long maximum, long minimum, long start);
    long Position() const { return position_; }
    void StepUp();
    void StepDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPosition(long position);
    void followBuddy();
    QLineEdit* buddy_;
    long minimum_;
    long maximum_;
    long position_;
};

class clsControl {
public:
    // The new control, or nullptr on failure (then, when asked, a warning with the error first).
    UpDownControl* F_UpDownCreate(QWidget* frm, QLineEdit* txt, long lngMax, long lngMin, long lngDefault,
                                  bool blnDispErr) const;
    void S_UpDownDestroy(UpDownControl* lngUpDown) const;
};

// The one shared instance of the program.
clsControl& gClsControl();

}  // namespace quarnel
