#pragma once
// The product's icon (a database drum on a blue square, as packaging/quarnel-access.svg draws
// it), painted here so the windows and the about box need no image plug-in.
#include <QIcon>
#include <QPixmap>

namespace quarnel {

QPixmap F_ProductPixmap(int size);
QIcon F_ProductIcon();

}  // namespace quarnel
