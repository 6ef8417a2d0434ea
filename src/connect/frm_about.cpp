#include "connect/frm_about.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/product_icon.h"

namespace quarnel {

namespace {
constexpr int kWidth = 360;
constexpr int kFirstBlue = 100;
constexpr int kLastBlue = 255;
constexpr int kBandHeight = 2;
}  // namespace

QPixmap AboutBackground(int width) {
    QPixmap pixmap(width, (kLastBlue - kFirstBlue + 1) * kBandHeight);
    QPainter painter(&pixmap);
    for (int j = kFirstBlue; j <= kLastBlue; ++j)
        painter.fillRect(0, kBandHeight * (j - kFirstBlue), width, kBandHeight, QColor(80, 80, j));
    return pixmap;
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setModal(true);
    background_ = AboutBackground(kWidth);
    setFixedSize(kWidth, background_.height());

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picIcon"));
    picture->setPixmap(F_ProductPixmap(48));
    top->addWidget(picture);
    auto* names = new QVBoxLayout();
    names->addWidget(addLabel("lblProduct", QStringLiteral("Quarnel"), 22, true));
    names->addWidget(addLabel("lblEdition", QStringLiteral("for Access"), 12));
    top->addLayout(names, 1);
    layout->addLayout(top);
    const QString version = QApplication::applicationVersion().isEmpty() ? QStringLiteral("0.1")
                                                                          : QApplication::applicationVersion();
    layout->addWidget(addLabel("lblAuthor", QStringLiteral("作者: Quarnel for Access 開発チーム"), 9));
    layout->addWidget(addLabel("lblVersion", QStringLiteral("バージョン %1（Linux 版）").arg(version), 9));
    auto* notice = addLabel("lblNotice", QStringLiteral("本ソフトウェアは無保証です。ご利用は自己責任でお願いします。"), 9);
    notice->setWordWrap(true);
    layout->addWidget(notice);
    layout->addStretch(1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setToolTip(QStringLiteral("この画面を閉じる"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);  // Esc closes as well
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    bottom->addWidget(ok);
    layout->addLayout(bottom);
}

QLabel* frmAbout::addLabel(const char* name, const QString& text, int pointSize, bool bold) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    QFont f = label->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    return label;
}

void frmAbout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}

}  // namespace quarnel
