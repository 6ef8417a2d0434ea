#include "xls/compound_file.h"

#include <algorithm>
#include <array>

#include "xls/le_bytes.h"

namespace xls {

namespace {
// What a FAT slot holds instead of the next sector of a chain.
enum : uint32_t { kFreeSector = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kDifatSector = 0xFFFFFFFC };
// A directory entry's sibling or child link that leads nowhere.
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

// Sizes in a 512-byte sector: FAT slots, DIFAT slots in the header and in a DIFAT sector (whose
// last slot links to the next one), and directory entries.
constexpr uint32_t kEntriesPerSector = 128, kHeaderDifatEntries = 109, kFatNumbersPerDifatSector = 127,
                   kDirectoryEntriesPerSector = 4;

// The class of an Excel 97-2003 workbook, {00020820-0000-0000-C000-000000000046}, as the root
// entry of Excel's own files carries it.
constexpr std::array<uint8_t, 16> kExcelWorkbookClass{0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

uint32_t ceilDiv(uint64_t a, uint64_t b) { return static_cast<uint32_t>((a + b - 1) / b); }

enum class EntryType : uint8_t { Empty = 0, Stream = 2, Root = 5 };

struct DirectoryEntry {
    std::u16string name;
    EntryType type = EntryType::Empty;
    uint32_t child = kNoEntry;
    const std::array<uint8_t, 16>* classId = nullptr;
    uint32_t startSector = 0;
    uint64_t size = 0;
};

void appendEntry(std::string& out, const DirectoryEntry& e) {
    const std::size_t start = out.size();
    for (char16_t u : e.name) le::putU16(out, u);
    out.resize(start + 64, '\0');
    le::putU16(out, static_cast<uint16_t>(e.name.empty() ? 0 : (e.name.size() + 1) * 2));
    le::putU8(out, static_cast<uint8_t>(e.type));
    le::putU8(out, e.type == EntryType::Empty ? 0 : 1);  // black: a one-node tree is trivially balanced
    le::putU32(out, kNoEntry);                           // left sibling
    le::putU32(out, kNoEntry);                           // right sibling
    le::putU32(out, e.child);
    if (e.classId)
        out.append(reinterpret_cast<const char*>(e.classId->data()), e.classId->size());
    else
        out.append(16, '\0');
    le::putU32(out, 0);  // state bits
    le::putU64(out, 0);  // creation time
    le::putU64(out, 0);  // modification time
    le::putU32(out, e.startSector);
    le::putU64(out, e.size);
}
}  // namespace

CompoundFileLayout::CompoundFileLayout(uint64_t streamSize)
    : streamSize_(streamSize),
      paddedStreamSize_(std::max(streamSize, kMinStreamSize)),
      streamSectors_(ceilDiv(paddedStreamSize_, kSectorSize)) {
    // The FAT describes every sector, its own and the DIFAT's included, so size both until stable.
    while (true) {
        const uint32_t sectors = streamSectors_ + 1 + fatSectors_ + difatSectors_;
        const uint32_t fat = ceilDiv(sectors, kEntriesPerSector);
        const uint32_t difat =
            fat > kHeaderDifatEntries ? ceilDiv(fat - kHeaderDifatEntries, kFatNumbersPerDifatSector) : 0;
        if (fat == fatSectors_ && difat == difatSectors_) break;
        fatSectors_ = std::max(fat, fatSectors_);
        difatSectors_ = std::max(difat, difatSectors_);
    }
}

std::string CompoundFileLayout::header() const {
    std::string h;
    for (uint8_t b : {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}) le::putU8(h, b);
    h.append(16, '\0');     // class
    le::putU16(h, 0x003E);  // minor version
    le::putU16(h, 0x0003);  // major version 3: 512-byte sectors
    le::putU16(h, 0xFFFE);  // little-endian
    le::putU16(h, 9);       // sector size 2^9
    le::putU16(h, 6);       // mini sector size 2^6
    h.append(6, '\0');
    le::putU32(h, 0);  // directory sectors: not counted in version 3
    le::putU32(h, fatSectors_);
    le::putU32(h, directorySector());
    le::putU32(h, 0);  // transaction signature
    le::putU32(h, static_cast<uint32_t>(kMinStreamSize));
    le::putU32(h, kEndOfChain);  // no mini FAT
    le::putU32(h, 0);
    le::putU32(h, difatSectors_ ? firstDifatSector() : kEndOfChain);
    le::putU32(h, difatSectors_);
    for (uint32_t i = 0; i < kHeaderDifatEntries; ++i)
        le::putU32(h, i < fatSectors_ ? firstFatSector() + i : kFreeSector);
    return h;
}

std::string CompoundFileLayout::trailer() const {
    std::string t(uint64_t{streamSectors_} * kSectorSize - streamSize_, '\0');

    const DirectoryEntry entries[kDirectoryEntriesPerSector] = {
        {u"Root Entry", EntryType::Root, 1, &kExcelWorkbookClass, kEndOfChain, 0},
        {u"Workbook", EntryType::Stream, kNoEntry, nullptr, 0, paddedStreamSize_},
        {},
        {},
    };
    for (const DirectoryEntry& e : entries) appendEntry(t, e);

    std::string fat;
    for (uint32_t i = 0; i < streamSectors_; ++i) le::putU32(fat, i + 1 < streamSectors_ ? i + 1 : kEndOfChain);
    le::putU32(fat, kEndOfChain);  // the directory's one sector
    for (uint32_t i = 0; i < fatSectors_; ++i) le::putU32(fat, kFatSector);
    for (uint32_t i = 0; i < difatSectors_; ++i) le::putU32(fat, kDifatSector);
    while (fat.size() < std::size_t{fatSectors_} * kSectorSize) le::putU32(fat, kFreeSector);
    t += fat;

    for (uint32_t d = 0; d < difatSectors_; ++d) {
        for (uint32_t i = 0; i < kFatNumbersPerDifatSector; ++i) {
            const uint32_t fatNumber = kHeaderDifatEntries + d * kFatNumbersPerDifatSector + i;
            le::putU32(t, fatNumber < fatSectors_ ? firstFatSector() + fatNumber : kFreeSector);
        }
        le::putU32(t, d + 1 < difatSectors_ ? firstDifatSector() + d + 1 : kEndOfChain);
    }
    return t;
}

}  // namespace xls
