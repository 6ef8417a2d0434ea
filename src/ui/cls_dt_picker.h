#pragma once
// A date or time picker placed inside a host widget, in one of five looks: a long or short date
// with a drop-down calendar or with spin buttons, or a time with spin buttons.
#include <QDateTime>
#include <QDateTimeEdit>
#include <QPointer>

class QWidget;

namespace quarnel {

class clsDTPicker {
public:
    enum : int { LongDateCalendar = 0, ShortDateCalendar = 1, LongDateSpin = 2, ShortDateSpin = 3, TimeSpin = 4 };

    clsDTPicker() = default;
    ~clsDTPicker();
    clsDTPicker(const clsDTPicker&) = delete;
    clsDTPicker& operator=(const clsDTPicker&) = delete;

    // The look the next Create makes.
    int Style() const { return style_; }
    void setStyle(int style) { style_ = style; }

    // The host: it loses any frame and becomes one line of text plus 8 pixels high.
    void setPictureBox(QWidget* host);
    QWidget* PictureBox() const { return host_; }

    // Replaces an earlier picker of this instance with a new one filling the host, showing the
    // current date and time.
    bool Create();

    QDateTime Value() const;
    void setValue(const QDateTime& value);

    QDateTimeEdit* picker() const { return picker_.data(); }

private:
    int style_ = LongDateCalendar;
    QPointer<QWidget> host_;
    QPointer<QDateTimeEdit> picker_;
};

}  // namespace quarnel
