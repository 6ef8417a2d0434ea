#pragma once
// A progress bar put onto a screen at run time by the long-running screens (export, import).
#include <QPointer>

class QProgressBar;
class QWidget;

namespace quarnel {

class clsPrgBar {
public:
    clsPrgBar() = default;
    ~clsPrgBar();
    clsPrgBar(const clsPrgBar&) = delete;
    clsPrgBar& operator=(const clsPrgBar&) = delete;

    void SetParentObject(QWidget* screen);
    // Pixels in the screen's client area.
    void Create(int Left, int Top, int Width, int Height, bool blnSmooth, bool blnBarVector);
    // A maximum of 0 or less keeps the old one; a minimum not below the maximum is ignored.
    void SetRange(long lMaxValue, long lMinValue);
    // Colours are 0xBBGGRR values.
    void SetBarColor(long lngBarColor);
    void SetBackColor(long lngBackColor);
    void setValue(long lngNewValue);
    long Value() const { return value_; }
    long Minimum() const { return minimum_; }
    long Maximum() const { return maximum_; }
    void Destroy();

    QProgressBar* bar() const;

private:
    void applyRange();
    QPointer<QWidget> parent_;
    QPointer<QProgressBar> bar_;
    long minimum_ = 0;
    long maximum_ = 100;
    long value_ = 0;
};

}  // namespace quarnel
