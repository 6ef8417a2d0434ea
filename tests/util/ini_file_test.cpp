#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_dir.h"
#include "util/cp932.h"
#include "util/ini_file.h"

using namespace qrnl;
using namespace qrnl::testing;

TEST(IniFile, ReadsValuesTheWayThePrivateProfileFunctionsDo) {
    TempDir dir;
    const std::string ini = dir.file("QRNL_A.ini");
    writeBytes(ini, cp932::encode("; comment\r\n"
                                  "[Option]\r\n"
                                  "  NOMSG =  TRUE  \r\n"
                                  "PATHA=\t/data/ \r\n"
                                  "quoted=\"  a b  \"\r\n"
                                  "empty=\r\n"
                                  "JP=日本語～\n"
                                  "NOMSG=second\r\n"
                                  "[ Position ]\r\n"
                                  "MAIN_LEFT=120\r\n"
                                  "[ソ]\r\n"
                                  "k=v"));
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        const char* expected;
    };
    const Case cases[] = {
        {"Option", "NOMSG", "FALSE", "TRUE"},        // blanks around key and value dropped, first key wins
        {"option", "nomsg", "FALSE", "TRUE"},        // names match without regard to case
        {"Option", "PATHA", "", "/data/"},
        {"Option", "quoted", "", "a b"},             // quotes go, then the blanks inside are trimmed
        {"Option", "empty", "dflt", ""},             // present but empty is not missing
        {"Option", "JP", "", "日本語～"},
        {"Option", "MISSING", "  -1  ", "-1"},       // the default is trimmed like a value
        {"Nowhere", "NOMSG", "FALSE", "FALSE"},
        {"Position", "MAIN_LEFT", "-1", "120"},
        {"Position", "NOMSG", "x", "x"},             // keys belong to their own section only
        {"ソ", "k", "", "v"},                        // a trail byte 0x5C/0x5D does not end the name
    };
    for (const auto& c : cases) EXPECT_EQ(F_IniGet(c.section, c.key, c.defaultValue, ini), c.expected) << c.key;
    EXPECT_EQ(F_IniGet("Option", "NOMSG", "FALSE", dir.file("none.ini")), "FALSE");
}

TEST(IniFile, ValuesAreCutTo511BytesWithoutSplittingACharacter) {
    TempDir dir;
    const std::string ini = dir.file("a.ini");
    writeBytes(ini, "[S]\r\nlong=" + std::string(600, 'x') + "\r\n");
    EXPECT_EQ(F_IniGet("S", "long", "", ini), std::string(511, 'x'));
    std::string wide;
    for (int i = 0; i < 300; ++i) wide += "あ";
    ASSERT_TRUE(F_IniPut("S", "wide", "a" + wide, ini));
    const std::string read = F_IniGet("S", "wide", "", ini);
    EXPECT_EQ(cp932::byteLength(read), 511u);  // "a" and 255 double-byte characters
    EXPECT_EQ(read.substr(0, 1), "a");
}

TEST(IniFile, WritesCreateSectionsAndKeysAndKeepEveryOtherByte) {
    TempDir dir;
    const std::string ini = dir.file("QRNL_A.ini");
    struct Step {
        const char* section;
        const char* key;
        const char* value;
        std::string fileAfter;
    };
    const Step steps[] = {
        {"Option", "NOMSG", "TRUE", "[Option]\r\nNOMSG=TRUE\r\n"},
        {"Option", "COMMA", "FALSE", "[Option]\r\nNOMSG=TRUE\r\nCOMMA=FALSE\r\n"},
        {"History", "Path_1", "/db/売上.mdb",
         "[Option]\r\nNOMSG=TRUE\r\nCOMMA=FALSE\r\n[History]\r\nPath_1=/db/\x94\x84\x8F\xE3.mdb\r\n"},
        {"option", "nomsg", "FALSE",
         "[Option]\r\nnomsg=FALSE\r\nCOMMA=FALSE\r\n[History]\r\nPath_1=/db/\x94\x84\x8F\xE3.mdb\r\n"},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(F_IniPut(s.section, s.key, s.value, ini)) << s.key;
        EXPECT_EQ(readBytes(ini), s.fileAfter) << s.key;
    }
}

TEST(IniFile, NewKeysGoAfterTheSectionsLastLineAndForeignLinesStay) {
    TempDir dir;
    const std::string ini = dir.file("a.ini");
    writeBytes(ini, "; mine\n[A]\nx=1\n\n[B]\r\ny=2");
    ASSERT_TRUE(F_IniPut("A", "z", "3", ini));
    ASSERT_TRUE(F_IniPut("B", "w", "4", ini));
    ASSERT_TRUE(F_IniPut("C", "v", "5", ini));
    EXPECT_EQ(readBytes(ini), "; mine\n[A]\nx=1\nz=3\r\n\n[B]\r\ny=2\r\nw=4\r\n[C]\r\nv=5\r\n");
}

TEST(IniFile, ReadOnlyOrUnusablePathsAreRefusedAndLeftAlone) {
    TempDir dir;
    const std::string ini = dir.file("ro.ini");
    writeBytes(ini, "[A]\r\nx=1\r\n");
    ::chmod(ini.c_str(), 0444);
    EXPECT_FALSE(F_IniPut("A", "x", "2", ini));
    EXPECT_EQ(readBytes(ini), "[A]\r\nx=1\r\n");
    EXPECT_FALSE(F_IniPut("A", "x", "2", dir.path()));
    EXPECT_FALSE(F_IniPut("A", "x", "2", dir.file("no/such/dir.ini")));
    EXPECT_FALSE(F_IniPut("", "x", "2", dir.file("new.ini")));
}

TEST(IniFile, NewFilesAreReadableByTheirOwnerOnly) {
    TempDir dir;
    const std::string ini = dir.file("new.ini");
    ASSERT_TRUE(F_IniPut("History", "Pass_1", "97", ini));
    struct stat info {};
    ASSERT_EQ(::stat(ini.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(IniFile, AWritableFileInALockedFolderIsStillUpdated) {
    TempDir dir;
    const std::string folder = dir.file("locked");
    std::filesystem::create_directory(folder);
    const std::string ini = folder + "/a.ini";
    writeBytes(ini, "[A]\r\nx=1\r\n");
    ::chmod(folder.c_str(), 0555);
    const bool lockedForUs = ::access(folder.c_str(), W_OK) != 0;  // the superuser passes through
    EXPECT_TRUE(F_IniPut("A", "x", "2", ini));
    EXPECT_EQ(readBytes(ini), "[A]\r\nx=2\r\n");
    if (lockedForUs) {
        EXPECT_FALSE(F_IniPut("A", "x", "3", folder + "/new.ini"));
    }
    ::chmod(folder.c_str(), 0755);
}

TEST(IniFile, ArbitraryBytesReadAsDefaultsOrValuesWithoutHarm) {
    TempDir dir;
    const std::string ini = dir.file("junk.ini");
    std::string junk;
    unsigned state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        junk += static_cast<char>(state >> 16);
    }
    junk += "\n[Option]\nNOMSG=TRUE";
    writeBytes(ini, junk);
    EXPECT_EQ(F_IniGet("Option", "NOMSG", "FALSE", ini), "TRUE");
    EXPECT_EQ(F_IniGet("Option", "COMMA", "FALSE", ini), "FALSE");
    ASSERT_TRUE(F_IniPut("Option", "COMMA", "TRUE", ini));
    EXPECT_EQ(readBytes(ini), junk + "\r\nCOMMA=TRUE\r\n");
}
