#include "core/app_state.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

namespace quarnel {

AppState& appState() {
    static AppState state;
    return state;
}

void S_ResetAppState() { appState() = AppState(); }

namespace {

QString withSlash(QString path) {
    if (!path.endsWith('/')) path += '/';
    return path;
}

QString executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return QString::fromStdString(exe.parent_path().string());
}

bool isWritableFolder(const QString& folder) {
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

}  // namespace

QString F_ResolveAppPath() {
    const QString overridden = qEnvironmentVariable("QRNL_APP_DIR");
    if (!overridden.isEmpty()) {
        QDir().mkpath(overridden);
        return withSlash(QDir::cleanPath(QDir(overridden).absolutePath()));
    }
    const QString beside = executableFolder();
    if (isWritableFolder(beside)) return withSlash(beside);
    const QString config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/quarnel-access";
    QDir().mkpath(config);
    return withSlash(config);
}

void S_InitAppState() {
    AppState& s = appState();
    s.gAppPath = F_ResolveAppPath();
    s.gIniPath = s.gAppPath + "QRNL_A.ini";
    s.gDicPath = s.gAppPath + "QRNL_A.dic";
    s.gAppTitle = QStringLiteral("Quarnel for Access");
    s.gUserFilter = QStringLiteral("*");
}

}  // namespace quarnel
