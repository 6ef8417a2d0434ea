#pragma once
// A one-part status bar at the bottom of a screen.
#include <QPointer>
#include <QString>

class QLabel;
class QStatusBar;
class QWidget;

namespace quarnel {

class clsStatusBar {
public:
    clsStatusBar() = default;
    ~clsStatusBar();
    clsStatusBar(const clsStatusBar&) = delete;
    clsStatusBar& operator=(const clsStatusBar&) = delete;

    // False when a bar exists already or none could be made.
    bool F_CreateStatusBar(QWidget* form, bool blnSizeChg);
    void S_SetTextStatusBar(const QString& strText);
    void S_ReSizeStatusBar(QWidget* form);

    QString Text() const;
    QStatusBar* bar() const;

private:
    QPointer<QStatusBar> bar_;
    QPointer<QLabel> text_;
};

}  // namespace quarnel
