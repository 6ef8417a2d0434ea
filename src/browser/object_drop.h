#pragma once
// Dropping a table, view or procedure from the main screen through the statement service.
#include <QString>

namespace quarnel {

// `type` is "TABLE", "VIEW" or "PROCE". 0 on success (with a message unless NOMSG is on), -1 on
// failure, which the statement service has already shown.
int F_DropObject(const QString& name, const QString& type);

}  // namespace quarnel
