#include "util/cls_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "util/cls_string.h"

namespace fs = std::filesystem;

namespace qrnl {

bool clsFile::F_ExistFile(std::string_view strFilePath) const {
    if (strFilePath.empty()) return false;
    std::error_code ec;
    const auto status = fs::status(fs::path(strFilePath), ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool clsFolder::F_ExistFolder(std::string_view strFolderPath) const {
    if (strFolderPath.empty()) return false;
    std::error_code ec;
    return fs::is_directory(fs::path(strFolderPath), ec) && !ec;
}

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The value of one entry of user-dirs.dirs, a shell fragment of lines such as
// XDG_DESKTOP_DIR="$HOME/Desktop". Only that form is meaningful, so only that form is read.
std::string readUserDirsEntry(const std::string& key, const std::string& home) {
    std::string configHome = environment("XDG_CONFIG_HOME");
    if (configHome.empty()) configHome = home + "/.config";
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = key + "=";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (value.empty() || value.front() != '/') return {};
        return value;
    }
    return {};
}

}  // namespace

std::string clsFolder::F_GetSPFolder(int intKind) const {
    const char* key = nullptr;
    const char* fallback = nullptr;
    switch (intKind) {
        case static_cast<int>(SpecialFolder::Desktop): key = "XDG_DESKTOP_DIR", fallback = "Desktop"; break;
        case static_cast<int>(SpecialFolder::Documents): key = "XDG_DOCUMENTS_DIR", fallback = "Documents"; break;
        default: return {};
    }
    const std::string home = environment("HOME");
    if (home.empty()) return {};
    std::string path = environment(key);
    if (path.empty()) path = readUserDirsEntry(key, home);
    if (path.empty()) path = home + "/" + fallback;
    path = trimBlanks(path);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace qrnl
