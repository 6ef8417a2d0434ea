#include "core/options.h"

#include "core/app_state.h"
#include "core/settings.h"

namespace quarnel {

namespace {

QString readOption(const QString& key, const QString& defaultValue) {
    return F_IniGet(QStringLiteral("Option"), key, defaultValue, appState().gIniPath);
}

QString existingFolderOrAppPath(const QString& key) {
    AppState& s = appState();
    const QString folder = readOption(key, s.gAppPath);
    return s.gClsFolder.F_ExistFolder(folder.toStdString()) ? folder : s.gAppPath;
}

}  // namespace

void S_LoadOptions() {
    AppState& s = appState();
    s.gOptNoMsg = readOption("NOMSG", "FALSE") == "TRUE";
    s.gOptComma = readOption("COMMA", "FALSE") == "TRUE";
    s.gOptTrace = readOption("TRACE", "FALSE") == "TRUE";
    s.gOptSavePos = readOption("SAVEP", "FALSE") != "FALSE";
    s.gPathA = existingFolderOrAppPath("PATHA");
    s.gPathB = existingFolderOrAppPath("PATHB");
    s.gPathC = existingFolderOrAppPath("PATHC");
    s.gPathD = existingFolderOrAppPath("PATHD");
}

}  // namespace quarnel
