#pragma once
// The warning both dictionary lists show when the file cannot be read.
#include <QString>

class QWidget;

namespace quarnel {

void S_WarnDictionaryReadFailed(QWidget* parent, const QString& description);

}  // namespace quarnel
