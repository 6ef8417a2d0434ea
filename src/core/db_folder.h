#pragma once
// The folder kept per database beside the settings file, holding its SQL history.
#include <QString>

namespace quarnel {

// gDBName when it can serve as one folder name; empty when it cannot (empty, "." or "..", or a
// name with a '/'), so that no database name leads a path out of its parent folder.
QString F_DBFolderName();

// Creates gAppPath & gDBName & "/" when missing; true when the folder is there afterwards.
bool F_MakeDBFolder();

}  // namespace quarnel
