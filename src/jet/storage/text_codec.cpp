#include "jet/storage/text_codec.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <vector>

#include "jet/common/error.h"

namespace jet {

namespace {

// Compressed Jet 4 text starts with this mark.
constexpr uint8_t kCompressedMark[2] = {0xFF, 0xFE};

// Writes one code point as UTF-8 at p; returns the position after it.
char* putUtf8(char* p, uint32_t cp) {
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | cp >> 6);
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<char>(0xE0 | cp >> 12);
        *p++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | cp >> 18);
        *p++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

// Appends UTF-16 code units to a string as UTF-8, pairing surrogates (a lone one becomes
// U+FFFD). The caller states how many units at most will come, so the string grows once.
class Utf16Appender {
public:
    Utf16Appender(std::string& out, size_t maxUnits) : out_(out), start_(out.size()) {
        out_.resize(start_ + maxUnits * 3 + 4);
        p_ = out_.data() + start_;
    }
    ~Utf16Appender() {
        flushPending();
        out_.resize(size_t(p_ - out_.data()));
    }
    void put(uint16_t unit) {
        if (unit < 0x80 && !pendingHigh_) {
            *p_++ = static_cast<char>(unit);
            return;
        }
        if (pendingHigh_) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                p_ = putUtf8(p_, 0x10000 + ((uint32_t(pendingHigh_) - 0xD800) << 10) + (unit - 0xDC00u));
                pendingHigh_ = 0;
                return;
            }
            flushPending();
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            pendingHigh_ = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            p_ = putUtf8(p_, 0xFFFD);
        else
            p_ = putUtf8(p_, unit);
    }

private:
    void flushPending() {
        if (pendingHigh_) p_ = putUtf8(p_, 0xFFFD);
        pendingHigh_ = 0;
    }
    std::string& out_;
    size_t start_;
    char* p_;
    uint16_t pendingHigh_ = 0;
};

const char* icuConverterName(uint16_t codePage) {
    switch (codePage) {
        case 874: return "windows-874";
        case 932: return "windows-31j";
        case 936: return "windows-936";
        case 949: return "windows-949";
        case 950: return "windows-950";
        case 1250: return "windows-1250";
        case 1251: return "windows-1251";
        case 1253: return "windows-1253";
        case 1254: return "windows-1254";
        case 1255: return "windows-1255";
        case 1256: return "windows-1256";
        case 1257: return "windows-1257";
        case 1258: return "windows-1258";
        default: return "windows-1252";
    }
}

}  // namespace

void appendUcs2AsUtf8(const uint8_t* bytes, size_t length, std::string& out) {
    Utf16Appender app(out, length / 2);
    for (size_t i = 0; i + 1 < length; i += 2) app.put(uint16_t(bytes[i] | bytes[i + 1] << 8));
}

void appendJet4TextAsUtf8(const uint8_t* bytes, size_t length, std::string& out) {
    if (length < 2 || bytes[0] != kCompressedMark[0] || bytes[1] != kCompressedMark[1]) {
        appendUcs2AsUtf8(bytes, length, out);
        return;
    }
    Utf16Appender app(out, length);
    bool compressed = true;
    size_t i = 2;
    while (i < length) {
        if (bytes[i] == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            app.put(bytes[i]);
            ++i;
        } else {
            if (i + 1 >= length) break;
            app.put(uint16_t(bytes[i] | bytes[i + 1] << 8));
            i += 2;
        }
    }
}

// Access compresses when every character fits a byte (and none is 0x00, which would switch modes),
// for values of up to 1024 characters.
std::string compressJet4Text(std::string ucs2) {
    constexpr size_t kMaxCompressedCharacters = 1024;
    const size_t characters = ucs2.size() / 2;
    bool compressible = characters > 0 && characters <= kMaxCompressedCharacters;
    for (size_t i = 0; compressible && i < characters; ++i)
        compressible = ucs2[2 * i + 1] == 0 && ucs2[2 * i] != 0;
    if (!compressible) return ucs2;
    std::string out{char(kCompressedMark[0]), char(kCompressedMark[1])};
    out.reserve(sizeof kCompressedMark + characters);
    for (size_t i = 0; i < characters; ++i) out.push_back(ucs2[2 * i]);
    return out;
}

std::string utf8ToUcs2(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    // Most stored text begins with (or is all) ASCII, which needs no converter.
    size_t ascii = 0;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) {
        out.push_back(utf8[ascii++]);
        out.push_back('\0');
    }
    if (ascii == utf8.size()) return out;
    std::string_view rest = utf8.substr(ascii);
    // UTF-8 never takes fewer bytes than UTF-16 takes units, a substituted byte included.
    std::vector<UChar> units(rest.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    u_strFromUTF8WithSub(units.data(), int32_t(units.size()), &needed, rest.data(), int32_t(rest.size()), 0xFFFD,
                         nullptr, &status);
    for (int32_t i = 0; i < needed; ++i) {
        out.push_back(static_cast<char>(units[size_t(i)] & 0xFF));
        out.push_back(static_cast<char>(units[size_t(i)] >> 8));
    }
    return out;
}

uint16_t effectiveCodePage(uint16_t headerCodePage, uint16_t sortOrder) {
    if (headerCodePage == 874 || headerCodePage == 932 || headerCodePage == 936 || headerCodePage == 949 ||
        headerCodePage == 950 || (headerCodePage >= 1250 && headerCodePage <= 1258))
        return headerCodePage;
    switch (sortOrder) {
        case 1041: return 932;
        case 1042: return 949;
        case 2052: return 936;
        case 1028: return 950;
        case 1054: return 874;
        case 1049: case 1058: case 1059: case 1087: case 1092: return 1251;
        case 1029: case 1038: case 1045: case 1050: case 1051: case 1060: case 1048: return 1250;
        case 1032: return 1253;
        case 1055: return 1254;
        case 1037: return 1255;
        case 1025: return 1256;
        case 1061: case 1062: case 1063: return 1257;
        case 1066: return 1258;
        default: return 1252;
    }
}

TextCodec::TextCodec(JetVersion version, uint16_t codePage) : version_(version), codePage_(codePage) {
    if (version_ == JetVersion::Jet4) return;
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open(icuConverterName(codePage), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        converter_ = ucnv_open("windows-1252", &status);
    }
}

TextCodec::~TextCodec() {
    if (converter_) ucnv_close(converter_);
}

void TextCodec::decodeAppend(const uint8_t* bytes, size_t length, std::string& out) const {
    if (version_ == JetVersion::Jet4) {
        appendJet4TextAsUtf8(bytes, length, out);
        return;
    }
    decodeCodePage(bytes, length, out);
}

void TextCodec::decodeCodePage(const uint8_t* bytes, size_t length, std::string& out) const {
    size_t ascii = 0;
    while (ascii < length && bytes[ascii] < 0x80) ++ascii;
    out.append(reinterpret_cast<const char*>(bytes), ascii);
    if (ascii == length) return;
    if (!converter_) raise(err::Generic, "文字コード変換を初期化できません。");
    std::vector<UChar> units(length - ascii + 1);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(converter_);
    int32_t n = ucnv_toUChars(converter_, units.data(), int32_t(units.size()),
                              reinterpret_cast<const char*>(bytes + ascii), int32_t(length - ascii), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        raise(err::Corrupt, "文字列を変換できません。");
    Utf16Appender app(out, size_t(n));
    for (int32_t i = 0; i < n; ++i) app.put(units[size_t(i)]);
}

std::string TextCodec::encode(std::string_view utf8) const {
    if (version_ == JetVersion::Jet4) return utf8ToUcs2(utf8);
    std::string ucs2 = utf8ToUcs2(utf8);
    std::vector<UChar> units(ucs2.size() / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = UChar(uint8_t(ucs2[2 * i]) | uint8_t(ucs2[2 * i + 1]) << 8);
    std::string out((units.size() + 1) * 4, '\0');
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(converter_);
    int32_t n = ucnv_fromUChars(converter_, out.data(), int32_t(out.size()), units.data(), int32_t(units.size()),
                                &status);
    if (U_FAILURE(status)) return std::string();
    out.resize(size_t(n));
    return out;
}

}  // namespace jet
