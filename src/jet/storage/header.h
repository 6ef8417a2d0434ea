#pragma once
// The database definition page (page 0): which Jet version wrote the file, its text code page and
// sort order, its creation date and the database password. Most of it is RC4-masked on disk.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "jet/common/error.h"
#include "jet/storage/format.h"

namespace jet {

struct DatabaseFormat {
    JetVersion version = JetVersion::Jet4;
    uint32_t pageSize = 4096;
    uint8_t versionByte = 0;        // as stored at offset 0x14
    uint16_t headerCodePage = 0;    // as stored
    uint16_t codePage = 1252;       // the code page used for Jet 3 text
    uint16_t sortOrder = 0;         // LCID of the database sort order (1033 General, 1041 Japanese)
    uint8_t sortOrderVersion = 0;
    uint32_t databaseKey = 0;
    std::optional<double> creationDate;  // days since 1899-12-30 (Jet 4 only)
    bool hasPassword = false;
    const FormatDescriptor* descriptor = nullptr;
};

// Reads the version byte only; enough to know the page size before the first full page read.
Result<JetVersion> detectVersion(std::span<const uint8_t> firstBytes, const std::string& path);

class DatabaseHeader {
public:
    // `page0` is the raw first page of the file.
    static Result<DatabaseHeader> parse(std::span<const uint8_t> page0, const std::string& path);

    const DatabaseFormat& format() const { return format_; }
    // Checks the password given at open time against the stored one (exact, case-sensitive).
    Status checkPassword(const std::string& password) const;
    // The page with the mask removed, for diagnostics and tests.
    const std::vector<uint8_t>& unmasked() const { return unmasked_; }

private:
    std::vector<uint8_t> storedPasswordBytes() const;

    DatabaseFormat format_;
    std::vector<uint8_t> unmasked_;
};

// What the definition page of a new file records.
struct NewDatabaseHeader {
    JetVersion version = JetVersion::Jet4;
    uint16_t sortOrder = 1033;  // LCID: 1033 General, 1041 Japanese
    uint16_t codePage = 1252;   // the code page that goes with the sort order
    double creationDate = 0;    // days since 1899-12-30 (kept by Jet 4 only)
    std::string password;       // empty: none
};

// The definition page of a new file as it is stored (masked), or an error for a password the
// format cannot keep.
Result<std::vector<uint8_t>> encodeHeaderPage(const NewDatabaseHeader& header);

// Replaces the database password on `page0`, the stored (masked) definition page; an empty
// password removes it. Refuses a password longer than the format keeps.
Status replacePassword(std::span<uint8_t> page0, const std::string& password);

}  // namespace jet
