// Jet 4 stores text as UCS-2: UTF-8 turns into it and back unchanged, ASCII stretches or not,
// and bytes that are no UTF-8 become U+FFFD.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "jet/storage/text_codec.h"

namespace {

std::string units(const std::string& ucs2) {
    std::string out;
    char hex[8];
    for (size_t i = 0; i + 1 < ucs2.size(); i += 2) {
        std::snprintf(hex, sizeof hex, "%s%04X", out.empty() ? "" : " ",
                      unsigned(uint8_t(ucs2[i])) | unsigned(uint8_t(ucs2[i + 1])) << 8);
        out += hex;
    }
    return out;
}

TEST(TextCodec, Utf8TurnsIntoUcs2AndBack) {
    const struct {
        const char* utf8;
        const char* units;
    } cases[] = {
        {"", ""},
        {"Ab1", "0041 0062 0031"},
        {"ab東京", "0061 0062 6771 4EAC"},
        {"東京ab", "6771 4EAC 0061 0062"},
        {"a😀", "0061 D83D DE00"},
    };
    for (const auto& c : cases) {
        std::string ucs2 = jet::utf8ToUcs2(c.utf8);
        EXPECT_EQ(units(ucs2), c.units) << c.utf8;
        std::string back;
        jet::appendUcs2AsUtf8(reinterpret_cast<const uint8_t*>(ucs2.data()), ucs2.size(), back);
        EXPECT_EQ(back, c.utf8);
    }
    EXPECT_EQ(units(jet::utf8ToUcs2("a\xFF" "b")), "0061 FFFD 0062");
    EXPECT_EQ(units(jet::utf8ToUcs2("ab\xE6\x9D")), "0061 0062 FFFD");
}

}  // namespace
