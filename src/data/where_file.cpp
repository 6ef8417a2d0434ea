#include "data/where_file.h"

#include <string>

#include "core/app_state.h"
#include "core/db_folder.h"
#include "util/cls_text.h"

namespace quarnel {

QString F_WhereFolder() {
    // Never a folder relative to wherever the program was started.
    const QString name = F_DBFolderName();
    if (name.isEmpty() || appState().gPathD.isEmpty()) return QString();
    return appState().gPathD + name + QLatin1Char('/');
}

QString F_WhereFilePath(const QString& objectName) {
    const QString folder = F_WhereFolder();
    if (folder.isEmpty()) return QString();
    QString fileName = objectName;
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    return folder + fileName + QStringLiteral(".WHERE");
}

QString F_SaveWhereFile(const QString& path, const QString& condition) {
    if (path.isEmpty()) return QStringLiteral("WHERE ファイルの保存先がありません。");
    const std::string error = qrnl::clsText().F_WriteText(path.toStdString(), condition.toStdString(), 0, -1);
    return QString::fromStdString(error);
}

QString F_LoadWhereFile(const QString& path) {
    if (path.isEmpty()) return QString();
    std::string error;
    const std::string text = qrnl::clsText().F_GetTextB(path.toStdString(), false, error);
    if (!error.empty()) return QString();
    return QString::fromStdString(text);
}

}  // namespace quarnel
