#pragma once
// The one form in which the app shows a caught error: its number, CRLF, its description.
#include <QString>

class QWidget;

namespace quarnel {

QString ErrorText(long number, const QString& description);

// A warning box with that text. An empty title means the application's default caption.
void ShowErrorWarning(QWidget* parent, long number, const QString& description, const QString& title = QString());

// The run time's error for an operation handed a control that does not exist.
inline constexpr long kErrObjectNotSet = 91;
QString ObjectNotSetDescription();

}  // namespace quarnel
