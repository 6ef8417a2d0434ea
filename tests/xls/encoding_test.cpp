// The number and container encodings whose choices no reader reports back: which numbers take
// the RK form, and how many FAT and DIFAT sectors a stream of a given size needs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "xls/compound_file.h"
#include "xls/rk_number.h"

using namespace xls;

TEST(RkNumber, ExactValuesTakeTheCompactFormAndOthersStayWhole) {
    struct Case {
        double value;
        std::optional<uint32_t> rk;
    };
    const Case cases[] = {
        {0, 0x00000002},
        {1, 0x00000006},
        {-1, 0xFFFFFFFE},
        {536870911, 0x7FFFFFFE},
        {-536870912, 0x80000002},
        {536870912, 0x41C00000},  // beyond 30 bits, but its double has only 30 significant bits
        {1.5, 0x3FF80000},
        {12.34, 0x0000134B},  // 1234 / 100
        {-0.01, 0xFFFFFFFF},
        {0.1, 0x0000002B},
        {1.0 / 3, std::nullopt},
        {-0.0, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeRk(c.value), c.rk) << c.value;
        if (c.rk) {
            EXPECT_EQ(decodeRk(*c.rk), c.value) << c.value;
        }
    }
}

TEST(CompoundFile, FatAndDifatGrowWithTheStream) {
    struct Case {
        uint64_t streamSize;
        uint32_t fat, difat;
    };
    const Case cases[] = {
        {0, 1, 0},          // padded to 4,096 bytes
        {126 * 512, 1, 0},  // 126 stream sectors, the directory and the FAT: 128
        {126 * 512 + 1, 2, 0},
        {13842 * 512, 109, 0},            // the most the header's 109 FAT numbers describe
        {13842 * 512 + 1, 110, 1},        // one more sector needs a DIFAT sector
        {uint64_t{400} << 20, 6451, 50},  // 400 MB
    };
    for (const Case& c : cases) {
        const CompoundFileLayout layout(c.streamSize);
        EXPECT_EQ(layout.fatSectors(), c.fat) << c.streamSize;
        EXPECT_EQ(layout.difatSectors(), c.difat) << c.streamSize;
        const uint64_t sectors = (std::max<uint64_t>(c.streamSize, 4096) + 511) / 512 + 1 + c.fat + c.difat;
        EXPECT_GE(uint64_t{c.fat} * 128, sectors);
        EXPECT_EQ(layout.header().size(), 512u);
        EXPECT_EQ(layout.trailer().size() % 512, (512 - c.streamSize % 512) % 512);
    }
}
