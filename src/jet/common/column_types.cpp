#include "jet/common/column_types.h"

#include <cstdio>

namespace jet {

namespace {

constexpr size_t kGuidSize = 16;
// Where the written order takes each stored byte from.
constexpr std::array<uint8_t, kGuidSize> kStoredIndexOfWritten = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

size_t fixedWidthOf(ColumnType type) {
    switch (type) {
        case ColumnType::Byte: return 1;
        case ColumnType::Integer: return 2;
        case ColumnType::Long: return 4;
        case ColumnType::Currency: return 8;
        case ColumnType::Single: return 4;
        case ColumnType::Double: return 8;
        case ColumnType::DateTime: return 8;
        case ColumnType::Guid: return kGuidSize;
        case ColumnType::Numeric: return 17;  // a sign byte and a 128-bit magnitude
        default: return 0;
    }
}

ValueKind valueKindOf(ColumnType type) {
    switch (type) {
        case ColumnType::Boolean: return ValueKind::Boolean;
        case ColumnType::Byte: return ValueKind::Byte;
        case ColumnType::Integer: return ValueKind::Integer;
        case ColumnType::Long: return ValueKind::Long;
        case ColumnType::Currency: return ValueKind::Currency;
        case ColumnType::Single: return ValueKind::Single;
        case ColumnType::Double: return ValueKind::Double;
        case ColumnType::DateTime: return ValueKind::DateTime;
        case ColumnType::Text: case ColumnType::Memo: return ValueKind::Text;
        case ColumnType::Guid: return ValueKind::Guid;
        case ColumnType::Numeric: return ValueKind::Decimal;
        default: return ValueKind::Binary;
    }
}

std::array<uint8_t, 16> guidWrittenOrder(const GuidValue& guid) {
    std::array<uint8_t, kGuidSize> written{};
    for (size_t i = 0; i < kGuidSize; ++i) written[i] = guid.bytes[kStoredIndexOfWritten[i]];
    return written;
}

GuidValue guidFromWrittenOrder(const std::array<uint8_t, 16>& written) {
    GuidValue guid;
    for (size_t i = 0; i < kGuidSize; ++i) guid.bytes[kStoredIndexOfWritten[i]] = written[i];
    return guid;
}

std::string guidText(const GuidValue& guid) {
    const auto b = guidWrittenOrder(guid);
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return buf;
}

std::optional<GuidValue> parseGuidText(std::string_view text) {
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return std::nullopt;
    std::array<uint8_t, kGuidSize> written{};
    size_t at = 0;
    for (size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        written[at++] = static_cast<uint8_t>(hi << 4 | lo);
        i += 2;
    }
    return guidFromWrittenOrder(written);
}

}  // namespace jet
