#include "jet/storage/header.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "jet/storage/byte_view.h"
#include "jet/storage/rc4.h"
#include "jet/storage/text_codec.h"

namespace jet {

namespace {

constexpr std::array<uint8_t, 4> kMagic{0x00, 0x01, 0x00, 0x00};
constexpr std::array<uint8_t, 4> kHeaderMaskKey{0xC7, 0xDA, 0x39, 0x6B};  // 0x6B39DAC7, little-endian
constexpr size_t kVersionOffset = 0x14;

Error notDatabase(const std::string& path) {
    return Error(err::NotDatabase, "データベース形式 '" + path + "' を認識できません。");
}

}  // namespace

Result<JetVersion> detectVersion(std::span<const uint8_t> firstBytes, const std::string& path) {
    if (firstBytes.size() < kVersionOffset + 1 || !std::equal(kMagic.begin(), kMagic.end(), firstBytes.begin()))
        return notDatabase(path);
    static constexpr char kJetId[] = "Standard Jet DB";
    if (std::memcmp(firstBytes.data() + 4, kJetId, sizeof kJetId - 1) != 0) return notDatabase(path);
    switch (firstBytes[kVersionOffset]) {
        case 0x00: return JetVersion::Jet3;
        case 0x01: return JetVersion::Jet4;
        default:
            return Error(err::NotSupported, "データベース形式 '" + path +
                                                "' には対応していません (Access 97 と 2000～2003 形式のみ)。");
    }
}

Result<DatabaseHeader> DatabaseHeader::parse(std::span<const uint8_t> page0, const std::string& path) {
    auto version = detectVersion(page0, path);
    if (!version.isOk()) return version.error();
    const FormatDescriptor& fmt = formatFor(*version);
    if (page0.size() < fmt.pageSize) return notDatabase(path);

    DatabaseHeader h;
    h.unmasked_.assign(page0.begin(), page0.begin() + fmt.pageSize);
    rc4Apply(kHeaderMaskKey, std::span<uint8_t>(h.unmasked_).subspan(fmt.headerMaskStart, fmt.headerMaskLength));

    ByteView v(h.unmasked_.data(), h.unmasked_.size());
    DatabaseFormat& f = h.format_;
    f.version = *version;
    f.pageSize = fmt.pageSize;
    f.descriptor = &fmt;
    f.versionByte = page0[kVersionOffset];
    f.headerCodePage = v.u16(fmt.headerCodePageOffset);
    f.sortOrder = v.u16(fmt.headerSortOrderOffset);
    if (fmt.headerSortOrderSize == 4) f.sortOrderVersion = v.u8(fmt.headerSortOrderOffset + 3);
    f.databaseKey = v.u32(fmt.headerDatabaseKeyOffset);
    if (fmt.headerCreationDateOffset >= 0) f.creationDate = v.f64(size_t(fmt.headerCreationDateOffset));
    f.codePage = effectiveCodePage(f.headerCodePage, f.sortOrder);
    for (uint8_t b : h.storedPasswordBytes()) f.hasPassword = f.hasPassword || b != 0;
    return h;
}

std::vector<uint8_t> DatabaseHeader::storedPasswordBytes() const {
    const FormatDescriptor& fmt = *format_.descriptor;
    std::vector<uint8_t> bytes(unmasked_.begin() + fmt.headerPasswordOffset,
                               unmasked_.begin() + fmt.headerPasswordOffset + fmt.headerPasswordLength);
    if (format_.creationDate) {
        // Jet 4 masks the password once more with the integer part of the creation date.
        double date = *format_.creationDate;
        int32_t whole = std::isfinite(date) && date > INT32_MIN && date < INT32_MAX ? static_cast<int32_t>(date) : 0;
        uint32_t mask = static_cast<uint32_t>(whole);
        uint8_t maskBytes[4];
        ByteWriter(maskBytes, sizeof maskBytes).put32(0, mask);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= maskBytes[i % 4];
    }
    return bytes;
}

Status DatabaseHeader::checkPassword(const std::string& password) const {
    std::vector<uint8_t> stored = storedPasswordBytes();
    // The provider ignores a password given for a database that has none.
    if (std::all_of(stored.begin(), stored.end(), [](uint8_t b) { return b == 0; })) return Status::ok();
    TextCodec codec(format_.version, format_.codePage);
    std::string given = codec.encode(password);
    bool matches = given.size() <= stored.size() && std::equal(given.begin(), given.end(), stored.begin(),
                                                               [](char a, uint8_t b) { return uint8_t(a) == b; });
    for (size_t i = given.size(); matches && i < stored.size(); ++i) matches = stored[i] == 0;
    if (!matches) return Error(err::BadPassword, "パスワードが正しくありません。");
    return Status::ok();
}

}  // namespace jet
