#pragma once
// Push buttons carry an object name, so that screens and tests find them. They never become a
// window's default button: Enter in a screen's fields moves on, it does not press a button.
#include <QPushButton>
#include <QString>

namespace quarnel {

inline QPushButton* makeNamedButton(QWidget* parent, const QString& name, const QString& text, const QString& tip) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

}  // namespace quarnel
