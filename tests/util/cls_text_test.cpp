#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_dir.h"
#include "util/cls_text.h"
#include "util/cp932.h"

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

// SQL files come from editors that save UTF-8, with or without a byte-order mark.
TEST(ClsText, AnyEncodingReadsUtf8WithOrWithoutMarkAndCp932Otherwise) {
    TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"bom", "\xEF\xBB\xBFSELECT '日本' FROM T", "SELECT '日本' FROM T"},
        {"utf8", "SELECT '日本' FROM T", "SELECT '日本' FROM T"},
        {"cp932", "SELECT '\x93\xFA\x96\x7B' FROM T", "SELECT '日本' FROM T"},
        {"halfwidth", "\xB1\xB2\xB3", "ｱｲｳ"},                  // half-width kana bytes are no UTF-8
        {"overlong", "\xC0\xAF", qrnl::cp932::decode("\xC0\xAF")},  // not UTF-8: read as cp932
        {"ascii", "SELECT 1", "SELECT 1"},
    };
    for (const auto& c : cases) {
        writeBytes(dir.file(c.name), c.bytes);
        std::string err = "stale";
        EXPECT_EQ(clsText().F_GetTextAnyEncoding(dir.file(c.name), false, err), c.text) << c.name;
        EXPECT_EQ(err, "") << c.name;
    }
    std::string err;
    EXPECT_EQ(clsText().F_GetTextAnyEncoding(dir.file("none"), false, err), "");
    EXPECT_EQ(err, dir.file("none") + "が見つかりません");
}
