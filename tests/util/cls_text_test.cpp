#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_dir.h"
#include "util/cls_text.h"

using qrnl::clsText;
using namespace qrnl::testing;

TEST(ClsText, ReadsUpToTheLimitAndRefusesBeyondUnlessAllowed) {
    TempDir dir;
    writeBytes(dir.file("limit"), std::string(65536, 'a'));
    writeBytes(dir.file("over"), std::string(65537, 'a'));
    std::string err;
    EXPECT_EQ(clsText().F_GetTextB(dir.file("limit"), false, err).size(), 65536u);
    EXPECT_EQ(err, "");
    EXPECT_EQ(clsText().F_GetTextB(dir.file("over"), false, err), "");
    EXPECT_EQ(err, "ファイルサイズが大きすぎます\r\n");
    EXPECT_EQ(clsText().F_GetTextB(dir.file("over"), true, err).size(), 65537u);
    EXPECT_EQ(err, "");
}

TEST(ClsText, MissingFilesAndFoldersAreNotFound) {
    TempDir dir;
    std::string err = "stale";
    for (const std::string& path : {dir.file("none.txt"), dir.path(), std::string()}) {
        EXPECT_EQ(clsText().F_GetTextB(path, false, err), "");
        EXPECT_EQ(err, path + "が見つかりません");
    }
}

TEST(ClsText, ReadsEmptyAndHiddenFilesAndDecodesCp932WithLineEndsUntouched) {
    TempDir dir;
    writeBytes(dir.file("empty"), "");
    writeBytes(dir.file(".hidden"), "\x82\xA0\r\nx\n\x81\x60");
    std::string err = "stale";
    EXPECT_EQ(clsText().F_GetTextB(dir.file("empty"), false, err), "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(clsText().F_GetTextB(dir.file(".hidden"), false, err), "あ\r\nx\n～");
    EXPECT_EQ(err, "");
}

TEST(ClsText, WritesReplacesAndAppendsInCp932) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    struct Step {
        const char* text;
        int16_t mode;
        int16_t crlf;
        std::string fileAfter;
    };
    const Step steps[] = {
        {"あ", 1, 0, "\x82\xA0"},                       // append creates a missing file
        {"b€", 1, -1, "\x82\xA0" "b?\r\n"},             // unmappable becomes '?', one CRLF added
        {"c", 0, 1, "c"},                               // replace; only -1 adds a line break
        {"", 0, -1, "\r\n"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(clsText().F_WriteText(path, s.text, s.mode, s.crlf), "");
        EXPECT_EQ(readBytes(path), s.fileAfter) << s.text;
    }
}

TEST(ClsText, ReadOnlyFilesAreLeftUnchangedInEitherMode) {
    TempDir dir;
    const std::string path = dir.file("ro.txt");
    writeBytes(path, "keep");
    ::chmod(path.c_str(), 0444);
    for (int16_t mode : {0, 1}) {
        EXPECT_EQ(clsText().F_WriteText(path, "x", mode, -1), "読取専用ファイルです。");
        EXPECT_EQ(readBytes(path), "keep");
    }
}

TEST(ClsText, WriteFailuresComeBackAsNumberAndDescription) {
    TempDir dir;
    EXPECT_EQ(clsText().F_WriteText(dir.file("no/such/dir/x.txt"), "x", 0, 0), "53\r\nファイルが見つかりません。");
    EXPECT_EQ(clsText().F_WriteText(dir.path(), "x", 0, 0), "75\r\nパス名が無効です。");
}
