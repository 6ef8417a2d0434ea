#pragma once
// The settings file routines for the screens: the private-profile read and write of util, taking
// and giving Qt texts. Every caller passes appState().gIniPath as the file.
#include <QString>

namespace quarnel {

QString F_IniGet(const QString& section, const QString& key, const QString& defaultValue, const QString& file);
bool F_IniPut(const QString& section, const QString& key, const QString& value, const QString& file);

}  // namespace quarnel
