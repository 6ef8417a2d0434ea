#include "xls/biff_walk.h"

#include <gtest/gtest.h>

#include <set>

namespace xls::testing {

std::string workbookStream(const std::string& file) {
    constexpr std::size_t kSector = 512;
    const auto sector = [&](uint32_t n) { return file.substr(kSector + std::size_t{n} * kSector, kSector); };
    std::vector<uint32_t> fatSectors;
    for (uint32_t i = 0; i < 109 && fatSectors.size() < u32At(file, 0x2C); ++i)
        fatSectors.push_back(u32At(file, 0x4C + 4 * i));
    for (uint32_t d = u32At(file, 0x44); d != 0xFFFFFFFE && fatSectors.size() < u32At(file, 0x2C);) {
        const std::string difat = sector(d);
        for (int i = 0; i < 127 && fatSectors.size() < u32At(file, 0x2C); ++i)
            fatSectors.push_back(u32At(difat, 4 * i));
        d = u32At(difat, 508);
    }
    std::string fat;
    for (uint32_t s : fatSectors) fat += sector(s);

    const std::string directory = sector(u32At(file, 0x30));
    const std::string entry = directory.substr(128, 128);  // the root's only child
    EXPECT_EQ(entry.substr(0, 16), std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
    const uint32_t size = u32At(entry, 0x78);
    std::string stream;
    std::set<uint32_t> seen;
    for (uint32_t s = u32At(entry, 0x74); s != 0xFFFFFFFE; s = u32At(fat, 4 * std::size_t{s})) {
        if (!seen.insert(s).second || 4 * std::size_t{s} >= fat.size()) {
            ADD_FAILURE() << "broken FAT chain at sector " << s;
            break;
        }
        stream += sector(s);
    }
    EXPECT_GE(stream.size(), size);
    stream.resize(size);
    return stream;
}

std::vector<BiffRecord> records(const std::string& stream) {
    std::vector<BiffRecord> out;
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t id = static_cast<uint16_t>(u16At(stream, at));
        const uint32_t length = u16At(stream, at + 2);
        if (id == 0 && length == 0) break;  // the padding after the last sheet
        out.push_back({id, at, stream.substr(at + 4, length)});
        at += 4 + length;
    }
    return out;
}

}  // namespace xls::testing
