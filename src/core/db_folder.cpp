#include "core/db_folder.h"

#include <QDir>

#include "core/app_state.h"

namespace quarnel {

QString F_DBFolderName() {
    const QString& name = appState().gDBName;
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains(QChar(0)))
        return {};
    return name;
}

bool F_MakeDBFolder() {
    const AppState& s = appState();
    const QString name = F_DBFolderName();
    if (name.isEmpty()) return false;
    const QString folder = s.gAppPath + name + "/";
    if (s.gClsFolder.F_ExistFolder(folder.toStdString())) return true;
    return QDir().mkdir(folder);
}

}  // namespace quarnel
