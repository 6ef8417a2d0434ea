#include "core_fixture.h"
#include "core/db_folder.h"
#include "core/options.h"
#include "core/settings.h"

using namespace quarnel;
using quarnel::testing::CoreFixture;

using CoreAppState = CoreFixture;

TEST_F(CoreAppState, PathsFollowTheProgramFolderAndEndWithASlash) {
    EXPECT_EQ(state().gAppPath, QDir(dir.path()).absolutePath() + "/");
    EXPECT_EQ(state().gIniPath, state().gAppPath + "QRNL_A.ini");
    EXPECT_EQ(state().gDicPath, state().gAppPath + "QRNL_A.dic");
    EXPECT_EQ(state().gAppTitle, "Quarnel for Access");
    EXPECT_EQ(state().gUserFilter, "*");
    EXPECT_EQ(state().gColumnCount, -1);
    EXPECT_EQ(state().gSQLHistoryCount, -1);
}

TEST_F(CoreAppState, WithoutASettingsFileEveryOptionIsOffAndEveryFolderIsTheProgramFolder) {
    S_LoadOptions();
    EXPECT_FALSE(state().gOptNoMsg || state().gOptComma || state().gOptTrace || state().gOptSavePos);
    for (const QString* folder : {&state().gPathA, &state().gPathB, &state().gPathC, &state().gPathD})
        EXPECT_EQ(*folder, state().gAppPath);
}

TEST_F(CoreAppState, OptionFlagsNeedTheExactTextsAndMissingFoldersFallBack) {
    QDir().mkdir(path("out"));
    struct Case {
        const char* key;
        const char* value;
    };
    const Case keys[] = {{"NOMSG", "true"}, {"COMMA", "TRUE"}, {"TRACE", " TRUE "}, {"SAVEP", "yes"},
                         {"PATHA", ""},     {"PATHB", "/no/such/folder/"}};
    for (const auto& k : keys) F_IniPut("Option", k.key, k.value, state().gIniPath);
    F_IniPut("Option", "PATHC", path("out/"), state().gIniPath);
    S_LoadOptions();
    EXPECT_FALSE(state().gOptNoMsg);  // lower case does not count
    EXPECT_TRUE(state().gOptComma);
    EXPECT_TRUE(state().gOptTrace);  // blanks are trimmed by the read
    EXPECT_TRUE(state().gOptSavePos);  // anything but "FALSE" turns it on
    EXPECT_EQ(state().gPathA, state().gAppPath);
    EXPECT_EQ(state().gPathB, state().gAppPath);
    EXPECT_EQ(state().gPathC, path("out/"));
    EXPECT_EQ(state().gPathD, state().gAppPath);
    F_IniPut("Option", "SAVEP", "FALSE", state().gIniPath);
    S_LoadOptions();
    EXPECT_FALSE(state().gOptSavePos);
}

TEST_F(CoreAppState, DatabaseFolderIsMadeBesideTheSettings) {
    struct Case {
        const char* dbName;
        bool made;
    };
    const Case cases[] = {{"sales", true}, {"a.b", true}, {"sales", true}, {"", false}, {"..", false}, {"x/y", false}};
    for (const auto& c : cases) {
        state().gDBName = c.dbName;
        EXPECT_EQ(F_MakeDBFolder(), c.made) << c.dbName;
        if (c.made) {
            EXPECT_TRUE(QFileInfo(path(c.dbName)).isDir()) << c.dbName;
        }
    }
    state().gAppPath = path("gone/");
    state().gDBName = "sales";
    EXPECT_FALSE(F_MakeDBFolder());
}

TEST_F(CoreAppState, WithoutTheOverrideTheProgramFolderIsUsedWhenWritableElseTheConfigFolder) {
    qunsetenv("QRNL_APP_DIR");
    const QString exeFolder = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
    const QString resolved = F_ResolveAppPath();
    EXPECT_TRUE(resolved.endsWith('/'));
    if (QFileInfo(exeFolder).isWritable()) {
        EXPECT_EQ(resolved, exeFolder + "/");
    } else {
        EXPECT_TRUE(resolved.endsWith("/quarnel-access/")) << resolved.toStdString();
    }
}
