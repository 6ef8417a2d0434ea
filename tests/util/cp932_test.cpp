#include <gtest/gtest.h>

#include <string>

#include "util/cp932.h"
#include "util/utf8.h"

using namespace qrnl;

namespace {
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}
}  // namespace

// Microsoft's table, not JIS's: these are where the two differ.
TEST(Cp932, MapsTheTildeFamilyAsWindowsDoesBothWays) {
    struct Case {
        const char* text;
        std::string code;
    };
    const Case cases[] = {
        {"～", bytes({0x81, 0x60})}, {"∥", bytes({0x81, 0x61})}, {"－", bytes({0x81, 0x7C})},
        {"￠", bytes({0x81, 0x91})}, {"￡", bytes({0x81, 0x92})}, {"￢", bytes({0x81, 0xCA})},
        {"―", bytes({0x81, 0x5C})}, {"＼", bytes({0x81, 0x5F})}, {"\\", "\\"},
        {"~", "~"},                   {"ｱ", bytes({0xB1})},         {"あ", bytes({0x82, 0xA0})},
        {"≒", bytes({0x81, 0xE0})}, {"ⅰ", bytes({0xFA, 0x40})},    {"①", bytes({0x87, 0x40})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp932::encode(c.text), c.code) << c.text;
        EXPECT_EQ(cp932::decode(c.code), c.text) << c.text;
    }
}

TEST(Cp932, NecSelectedIbmCharactersDecodeAndEncodeToTheIbmCode) {
    EXPECT_EQ(cp932::decode(bytes({0xED, 0x40})), "纊");
    EXPECT_EQ(cp932::encode("纊"), bytes({0xFA, 0x5C}));
}

TEST(Cp932, UnmappableCharactersBecomeOneReplacementByte) {
    EXPECT_EQ(cp932::encode("a〜b"), "a?b");        // U+301C WAVE DASH is JIS's, not Windows'
    EXPECT_EQ(cp932::encode("€😀"), "??");          // one byte per character, also outside the BMP
    EXPECT_EQ(cp932::encode(std::string("x\xff", 2)), "x?");  // broken UTF-8
    EXPECT_EQ(cp932::byteLength("a〜あ"), 4u);
}

TEST(Cp932, BrokenByteSequencesDecodeWithoutLosingWhatFollows) {
    EXPECT_EQ(cp932::decode(bytes({0x82})), "\xEF\xBF\xBD");             // lead byte at the end
    EXPECT_EQ(cp932::decode(bytes({0x82, 0x20, 0x41})), "\xEF\xBF\xBD A");  // lead + bad trail
    const std::string any = bytes({0x80, 0xA0, 0xFD, 0xFE, 0xFF});
    EXPECT_EQ(cp932::encode(cp932::decode(any)), any);
}

TEST(Cp932, ByteLengthCountsHalfAndFullWidth) {
    struct Case {
        const char* text;
        std::size_t length;
    };
    const Case cases[] = {{"", 0}, {"abc", 3}, {"ｱｲｳ", 3}, {"あいう", 6}, {"aあb", 4}, {"～－", 4}};
    for (const auto& c : cases) EXPECT_EQ(cp932::byteLength(c.text), c.length) << c.text;
}

TEST(Cp932, CharCodesAreSignedForDoubleByteCharacters) {
    EXPECT_EQ(cp932::charCode(U'a'), 97);
    EXPECT_EQ(cp932::charCode(U'ｱ'), 0xB1);
    EXPECT_EQ(cp932::charCode(U'あ'), static_cast<int16_t>(0x82A0));
    EXPECT_EQ(cp932::charCode(U'€'), '?');
    EXPECT_EQ(cp932::charFromCode(static_cast<int16_t>(0x82A0)), "あ");
    EXPECT_EQ(cp932::charFromCode(97), "a");
    EXPECT_FALSE(cp932::charFromCode(70000).has_value());
    EXPECT_FALSE(cp932::charFromCode(-40000).has_value());
}

TEST(Utf8, LengthInUtf16UnitsAndMalformedInputTerminates) {
    EXPECT_EQ(utf8::utf16Length("aあ😀"), 4u);
    const std::string broken("\xE3\x81", 2);
    std::size_t pos = 0;
    EXPECT_EQ(utf8::next(broken, pos), 0xFFFDu);
    EXPECT_EQ(pos, 1u);
}
