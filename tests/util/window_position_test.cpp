#include <gtest/gtest.h>

#include "util/window_position.h"

using namespace qrnl;

TEST(WindowPosition, PlacesByTheStoredTextsOrCentres) {
    const TwipsSize screen{19200, 14400};
    const TwipsSize mainScreen{8820, 5970};
    struct Case {
        bool save;
        StoredPosition stored;
        TwipsRect expected;
    };
    const Case cases[] = {
        {false, {"100", "200", "1", "1"}, {5190, 4215, 8820, 5970}},
        {true, {"-1", "300", std::nullopt, std::nullopt}, {5190, 300, 8820, 5970}},
        {true, {"100", "-5", "9000", "6000"}, {100, 4200, 9000, 6000}},
        {true, {"100", "200", "0", "-1"}, {100, 200, 8820, 5970}},
        {true, {"12.5px", "abc", "7000.5", "x"}, {12, 0, 7000, 5970}},
        {true, {"13.5", "-0.4", "", ""}, {14, 0, 8820, 5970}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(F_PlaceWindow(c.save, c.stored, screen, mainScreen, mainScreen), c.expected) << c.stored.left;
}

TEST(WindowPosition, ConvertsTwipsAndPixelsByDpi) {
    EXPECT_EQ(F_TwipsToPixels(1440, 96), 96);
    EXPECT_EQ(F_TwipsToPixels(8820, 96), 588);
    EXPECT_EQ(F_PixelsToTwips(588, 96), 8820);
    EXPECT_EQ(F_PixelsToTwips(100, 144), 1000);
    EXPECT_EQ(F_TwipsToPixels(100, 0), 0);
}
