#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "temp_dir.h"
#include "util/cls_file.h"

using namespace qrnl;
using namespace qrnl::testing;

TEST(ClsFileFolder, ExistenceTellsFilesFromFolders) {
    TempDir dir;
    writeBytes(dir.file("f.txt"), "x");
    struct Case {
        std::string path;
        bool isFile;
        bool isFolder;
    };
    const Case cases[] = {
        {dir.file("f.txt"), true, false}, {dir.path(), false, true}, {dir.file("none"), false, false},
        {"", false, false},               {dir.file("f.txt/x"), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clsFile().F_ExistFile(c.path), c.isFile) << c.path;
        EXPECT_EQ(clsFolder().F_ExistFolder(c.path), c.isFolder) << c.path;
    }
}

namespace {
// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
}  // namespace

TEST(ClsFileFolder, SpecialFoldersFollowTheXdgUserDirectories) {
    ScopedEnv env{"HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR"};
    TempDir dir;
    const std::string config = dir.path() + "/config";
    std::filesystem::create_directories(config);
    writeBytes(config + "/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n");
    ::setenv("HOME", dir.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::unsetenv("XDG_DESKTOP_DIR");
    ::unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(clsFolder().F_GetSPFolder(0), dir.path() + "/デスクトップ");
    EXPECT_EQ(clsFolder().F_GetSPFolder(1), dir.path() + "/Documents");
    EXPECT_EQ(clsFolder().F_GetSPFolder(7), "");
    ::setenv("XDG_DOCUMENTS_DIR", "/srv/docs/", 1);
    EXPECT_EQ(clsFolder().F_GetSPFolder(1), "/srv/docs");
}
