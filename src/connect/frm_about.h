#pragma once
// The about box of the connection screen.
#include <QDialog>
#include <QPixmap>

class QLabel;

namespace quarnel {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    static QString MailAddress();
    static QString HomePage();

    // Opens the mail program for the author's address / the home page; the shell's text on failure.
    QString S_OpenMail();
    QString S_OpenHomePage();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addLabel(const char* name, const QString& text, int pointSize, bool bold = false);
    QPixmap background_;
    QLabel* lblMail_ = nullptr;
    QLabel* lblHome_ = nullptr;
};

// The blue gradient of the about box: 156 bands, 2 pixels high, from (80,80,100) to (80,80,255).
QPixmap AboutBackground(int width);

}  // namespace quarnel
