#pragma once
// Menu items carry an object name, so that screens and tests find them the way they find controls.
#include <QAction>
#include <QMenu>
#include <QString>

namespace quarnel {

inline QAction* addNamedAction(QMenu* menu, const QString& name, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

}  // namespace quarnel
