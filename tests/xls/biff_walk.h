#pragma once
// A minimal reader of what the writer makes, for checking the structures that xlrd and
// LibreOffice ignore but Excel uses: the compound file's FAT and DIFAT chains, INDEX and DBCELL
// offsets, and the EXTSST buckets of the shared string table.
#include <cstdint>
#include <string>
#include <vector>

namespace xls::testing {

struct BiffRecord {
    uint16_t id = 0;
    std::size_t position = 0;  // of the header in the workbook stream
    std::string data;
};

// The "Workbook" stream, gathered along its FAT chain; the test fails on a broken chain.
std::string workbookStream(const std::string& compoundFile);

std::vector<BiffRecord> records(const std::string& stream);

inline uint32_t u16At(const std::string& s, std::size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8;
}
inline uint32_t u32At(const std::string& s, std::size_t at) { return u16At(s, at) | u16At(s, at + 2) << 16; }

}  // namespace xls::testing
