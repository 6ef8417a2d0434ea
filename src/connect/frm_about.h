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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* addLabel(const char* name, const QString& text, int pointSize, bool bold = false);
    QPixmap background_;
};

// The blue gradient of the about box: 156 bands, 2 pixels high, from (80,80,100) to (80,80,255).
QPixmap AboutBackground(int width);

}  // namespace quarnel
