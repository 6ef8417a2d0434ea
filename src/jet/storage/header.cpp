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

// Jet 4 masks the password once more with the integer part of the creation date.
void applyCreationDateMask(std::optional<double> creationDate, std::span<uint8_t> bytes) {
    if (!creationDate) return;
    double date = *creationDate;
    int32_t whole = std::isfinite(date) && date > INT32_MIN && date < INT32_MAX ? static_cast<int32_t>(date) : 0;
    uint8_t maskBytes[4];
    ByteWriter(maskBytes, sizeof maskBytes).put32(0, static_cast<uint32_t>(whole));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= maskBytes[i % 4];
}

// The password as the definition page keeps it, before the masks: the file's text encoding,
// padded with zeros.
Result<std::vector<uint8_t>> passwordField(const FormatDescriptor& fmt, uint16_t codePage, const std::string& password) {
    std::vector<uint8_t> field(fmt.headerPasswordLength, 0);
    std::string stored = TextCodec(fmt.version, codePage).encode(password);
    if (stored.empty() != password.empty())
        return Error(err::Generic, "パスワードにデータベースで使えない文字が含まれています。");
    if (stored.size() > field.size())
        return Error(err::Generic, fmt.version == JetVersion::Jet4
                                       ? "パスワードは 20 文字以内で指定してください。"
                                       : "パスワードは 20 バイト (全角 10 文字) 以内で指定してください。");
    std::copy(stored.begin(), stored.end(), field.begin());
    return field;
}

// Bytes Access writes into every new file whose meaning is not known: the opening of the masked
// area, a marker (Jet 3), the build number of the engine that wrote the file, Jet 4's version
// text after the masked area, and a table of pairs at the end of the page.
constexpr std::array<uint8_t, 24> kMaskedPrologue{0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                                                 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
constexpr size_t kJet3MarkerOffset = 0x38;
constexpr size_t kJet3EngineBuildOffset = 0x56, kJet4EngineBuildOffset = 0x6A;
constexpr uint16_t kJet3EngineBuild = 0x251E, kJet4EngineBuild = 0x261C;
constexpr size_t kJet4TrailerOffset = 0x98;
constexpr std::array<uint8_t, 8> kJet4Trailer{0x54, 0x06, 0x00, 0x00, '4', '.', '0', 0x00};
constexpr size_t kPairTableSize = 512;  // at the end of the page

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
    applyCreationDateMask(format_.creationDate, bytes);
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

namespace jet {

Result<std::vector<uint8_t>> encodeHeaderPage(const NewDatabaseHeader& h) {
    const FormatDescriptor& fmt = formatFor(h.version);
    bool jet4 = h.version == JetVersion::Jet4;
    std::optional<double> creationDate;
    if (jet4) creationDate = h.creationDate;
    auto password = passwordField(fmt, h.codePage, h.password);
    if (!password.isOk()) return password.error();

    std::vector<uint8_t> page(fmt.pageSize, 0);
    ByteWriter w(page.data(), page.size());
    w.putBytes(0, kMagic);
    static constexpr char kJetId[] = "Standard Jet DB";
    w.putBytes(4, {reinterpret_cast<const uint8_t*>(kJetId), sizeof kJetId});
    w.put8(kVersionOffset, jet4 ? 0x01 : 0x00);
    w.putBytes(fmt.headerMaskStart, kMaskedPrologue);
    // The sort order's version byte (Jet 4) stays 0: General as Access 2000-2003 write it.
    w.put16(fmt.headerSortOrderOffset, h.sortOrder);
    w.put16(fmt.headerCodePageOffset, h.codePage);
    w.put32(fmt.headerDatabaseKeyOffset, 0);  // no encryption
    applyCreationDateMask(creationDate, *password);
    w.putBytes(fmt.headerPasswordOffset, *password);
    if (jet4) {
        w.put16(kJet4EngineBuildOffset, kJet4EngineBuild);
        w.putF64(size_t(fmt.headerCreationDateOffset), h.creationDate);
        w.putBytes(kJet4TrailerOffset, kJet4Trailer);
    } else {
        w.put8(kJet3MarkerOffset, 0x01);
        w.put16(kJet3EngineBuildOffset, kJet3EngineBuild);
    }
    size_t pairs = fmt.pageSize - kPairTableSize;
    for (size_t i = pairs; i < fmt.pageSize; i += 2) w.put8(i + 1, 0x01);
    w.put8(pairs, 0x01);
    rc4Apply(kHeaderMaskKey, std::span<uint8_t>(page).subspan(fmt.headerMaskStart, fmt.headerMaskLength));
    return page;
}

Status replacePassword(std::span<uint8_t> page0, const std::string& password) {
    auto header = DatabaseHeader::parse(page0, "");
    if (!header.isOk()) return header.error();
    const DatabaseFormat& format = header->format();
    const FormatDescriptor& fmt = *format.descriptor;
    auto field = passwordField(fmt, format.codePage, password);
    if (!field.isOk()) return field.error();
    applyCreationDateMask(format.creationDate, *field);
    std::vector<uint8_t> unmasked = header->unmasked();
    std::copy(field->begin(), field->end(), unmasked.begin() + fmt.headerPasswordOffset);
    rc4Apply(kHeaderMaskKey, std::span<uint8_t>(unmasked).subspan(fmt.headerMaskStart, fmt.headerMaskLength));
    std::copy(unmasked.begin(), unmasked.end(), page0.begin());
    return Status::ok();
}

}  // namespace jet
