#include "ui/product_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace quarnel {
namespace {

// One band of the drum's side at height y, curving down like the drum's bottom edge.
QPainterPath band(double y) {
    QPainterPath p(QPointF(14, y));
    p.cubicTo(14, y + 3.3, 22, y + 6, 32, y + 6);
    p.cubicTo(42, y + 6, 50, y + 3.3, 50, y);
    return p;
}

}  // namespace

QPixmap F_ProductPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    const QColor blue(0x3a, 0x3a, 0xa8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8);

    QPainterPath side(QPointF(14, 16));
    side.lineTo(14, 46);
    side.cubicTo(14, 49.3, 22, 52, 32, 52);
    side.cubicTo(42, 52, 50, 49.3, 50, 46);
    side.lineTo(50, 16);
    side.cubicTo(50, 19.3, 42, 22, 32, 22);
    side.cubicTo(22, 22, 14, 19.3, 14, 16);
    side.closeSubpath();
    painter.setBrush(QColor(0xd8, 0xd8, 0xff));
    painter.drawPath(side);

    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(32, 16), 18, 6);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(blue, 2));
    painter.drawPath(band(27));
    painter.drawPath(band(37));
    return pixmap;
}

QIcon F_ProductIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(F_ProductPixmap(size));
    return icon;
}

}  // namespace quarnel
