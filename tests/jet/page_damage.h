#pragma once
// Damaging a copy of a test file on purpose, so a test can show which pages a statement never read.
#include <cstdint>
#include <fstream>
#include <string>

namespace qrnl::testdata {

// Points every row slot of a Jet 4 data page past the page's end, leaving its header intact:
// whoever reads a row there gets an error, so a statement that still succeeds never read the page.
inline void damageRowSlots(const std::string& path, uint32_t page) {
    constexpr uint32_t kPageSize = 4096, kRowCountAt = 12;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes(kPageSize, '\0');
    file.seekg(std::streamoff(page) * kPageSize);
    file.read(bytes.data(), kPageSize);
    uint16_t rows = uint16_t(uint8_t(bytes[kRowCountAt]) | uint8_t(bytes[kRowCountAt + 1]) << 8);
    for (uint32_t i = 0; i < rows; ++i) bytes[kRowCountAt + 2 + 2 * i] = '\xFF', bytes[kRowCountAt + 3 + 2 * i] = '\x3F';
    file.seekp(std::streamoff(page) * kPageSize);
    file.write(bytes.data(), kPageSize);
}

}  // namespace qrnl::testdata
