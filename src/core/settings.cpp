#include "core/settings.h"

#include "util/ini_file.h"

namespace quarnel {

QString F_IniGet(const QString& section, const QString& key, const QString& defaultValue, const QString& file) {
    return QString::fromStdString(
        qrnl::F_IniGet(section.toStdString(), key.toStdString(), defaultValue.toStdString(), file.toStdString()));
}

bool F_IniPut(const QString& section, const QString& key, const QString& value, const QString& file) {
    return qrnl::F_IniPut(section.toStdString(), key.toStdString(), value.toStdString(), file.toStdString());
}

}  // namespace quarnel
