#pragma once
// The OLE2 compound file (version 3, 512-byte sectors) that holds a workbook: one stream named
// "Workbook" under the root. The stream's sectors come first and in order, followed by the
// directory, the FAT and, for files above about 7 MB, the DIFAT sectors that list the FAT sectors
// the header has no room for.
#include <cstdint>
#include <string>

namespace xls {

class CompoundFileLayout {
public:
    // Readers look for streams under 4,096 bytes in the mini stream; the workbook stream is padded
    // to that size instead, as Excel pads it, so the file needs no mini stream at all.
    static constexpr uint64_t kMinStreamSize = 4096;
    static constexpr uint64_t kSectorSize = 512;

    explicit CompoundFileLayout(uint64_t streamSize);

    // The 512-byte header, written before the stream.
    std::string header() const;
    // The stream's padding, then the directory, FAT and DIFAT sectors, written after the stream.
    std::string trailer() const;

    uint32_t fatSectors() const { return fatSectors_; }
    uint32_t difatSectors() const { return difatSectors_; }

private:
    uint32_t directorySector() const { return streamSectors_; }
    uint32_t firstFatSector() const { return streamSectors_ + 1; }
    uint32_t firstDifatSector() const { return firstFatSector() + fatSectors_; }

    uint64_t streamSize_;
    uint64_t paddedStreamSize_;
    uint32_t streamSectors_;
    uint32_t fatSectors_ = 1;
    uint32_t difatSectors_ = 0;
};

}  // namespace xls
