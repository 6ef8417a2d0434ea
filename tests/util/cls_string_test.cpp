#include <gtest/gtest.h>

#include "util/cls_string.h"

using qrnl::clsString;

TEST(ClsString, LeftByteNeverSplitsADoubleByteCharacter) {
    struct Case {
        const char* text;
        int32_t bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"あいう", 5, "あい"}, {"aあb", 2, "a"},   {"aあb", 3, "aあ"}, {"abc", 0, ""},
        {"abc", -1, ""},       {"abc", 99, "abc"}, {"ｱｲｳ", 2, "ｱｲ"},   {"a€b", 2, "a€"},
        {"", 3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(clsString().F_LeftByte(c.text, c.bytes), c.expected) << c.text << c.bytes;
}

TEST(ClsString, AddSpacePadsToByteWidthAndNeverCuts) {
    struct Case {
        const char* text;
        int16_t width;
        bool left;
        const char* expected;
    };
    const Case cases[] = {
        {"あ", 5, false, "あ   "}, {"あ", 5, true, "   あ"}, {"abcdef", 4, false, "abcdef"},
        {"ab", 2, true, "ab"},      {"", 2, false, "  "},     {"ab", -3, false, "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(clsString().F_AddSpace(c.text, c.width, c.left), c.expected) << c.text;
}

TEST(ClsString, StrToNumberReadsTheLeadingNumberLikeVal) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"  1,234.5 ", 1234.5}, {"", 0},          {"abc", 0},        {"12abc", 12},
        {"-3.5", -3.5},         {"+7", 7},        {"1 2 3", 123},    {"1.5e2", 150},
        {"2D3", 2000},          {"1e", 1},        {"1.2.3", 1.2},    {".5", 0.5},
        {"&H1F", 31},           {"&o17", 15},     {"&HZZ", 0},       {"1e-400", 0},
        {"-", 0},               {"\t4\n2", 42},
    };
    for (const auto& c : cases) {
        const auto result = clsString().F_StrToNumber(c.text);
        ASSERT_TRUE(std::holds_alternative<double>(result)) << c.text;
        EXPECT_DOUBLE_EQ(std::get<double>(result), c.value) << c.text;
    }
}

TEST(ClsString, StrToNumberFallsBackToTheTrimmedTextOnOverflow) {
    const auto result = clsString().F_StrToNumber(" 1,0e999 ");
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), "1,0e999");
}

TEST(ClsString, GetSplitDataTrimsAndReturnsEmptyOutsideTheArray) {
    struct Case {
        const char* text;
        const char* sep;
        int16_t index;
        const char* expected;
    };
    const Case cases[] = {
        {"a, b ,c", ",", 1, "b"}, {"a, b ,c", ",", 2, "c"}, {"a, b ,c", ",", 3, ""}, {"a,b", ",", -1, ""},
        {"", ",", 0, ""},         {"a\tb", "\t", 1, "b"},   {"a,,b", ",", 1, ""},   {"x=>y", "=>", 1, "y"},
        {"a,", ",", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsString().F_GetSplitData(c.text, c.sep, c.index), c.expected) << c.text << c.index;
}

TEST(ClsString, GetLRDataSplitsAtTheFirstSeparator) {
    struct Case {
        const char* text;
        int16_t mode;
        const char* expected;
    };
    const Case cases[] = {{"10,2", 0, "10"}, {"10,2", 1, "2"},   {"10", 0, "10"},
                          {"10", 1, ""},     {"a,b,c", 1, "b,c"}, {",x", 0, ""}};
    for (const auto& c : cases) EXPECT_EQ(clsString().F_GetLRData(c.text, ",", c.mode), c.expected) << c.text;
}

TEST(ClsString, PathPartsUseSlashAsTheOnlySeparator) {
    struct Case {
        const char* path;
        const char* fileName;
        const char* folder;
    };
    const Case cases[] = {
        {"/dir/file.txt", "file.txt", "/dir"}, {"/dir/sub", "sub", "/dir/sub"}, {"file.txt", "", ""},
        {"/dir/", "", "/dir/"},                {"/a.b/c", "c", "/a.b"},         {"C:\\d\\f.txt", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clsString().F_GetFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(clsString().F_GetFolder(c.path), c.folder) << c.path;
    }
}
