#include <gtest/gtest.h>

#include "util/pass_codes.h"

using namespace qrnl;

TEST(PassCodes, EncodesCodePage932CodesAndDecodesBack) {
    struct Case {
        const char* text;
        const char* codes;
    };
    const Case cases[] = {
        {"", ""}, {"abc", "97/98/99"}, {"aあ", "97/-32096"}, {"ｱ1", "177/49"}, {"～", "-32416"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(F_PassToCodes(c.text), c.codes) << c.text;
        EXPECT_EQ(F_CodesToPass(c.codes), c.text) << c.codes;
    }
}

TEST(PassCodes, AnyPieceThatIsNotACodeGivesAnEmptyText) {
    for (const char* codes : {"97/x", "97//98", "97/", "1e2", "99999", "-40000", "/"})
        EXPECT_EQ(F_CodesToPass(codes), "") << codes;
    EXPECT_EQ(F_CodesToPass(" 97 / 98"), "ab");
}
