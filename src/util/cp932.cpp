#include "util/cp932.h"

#include <unicode/ucnv.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "util/utf8.h"

namespace qrnl::cp932 {

namespace {

constexpr uint16_t kUnmapped = 0xFFFF;      // never a cp932 code: 0xFF is no trail byte
constexpr char16_t kUndecodable = 0xFFFD;

// Windows also round-trips the five bytes that have no character of their own in the
// published table; keeping them makes any byte string survive a decode and encode.
struct ExtraSingleByte {
    unsigned char byte;
    char16_t unit;
};
constexpr std::array<ExtraSingleByte, 5> kExtraSingleBytes{{
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}}};

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Both directions are read once from ICU's converter into flat tables: lookups are then cheap,
// thread-safe, and independent of ICU's callback and substitution settings.
struct Tables {
    std::vector<uint16_t> fromUnicode = std::vector<uint16_t>(0x10000, kUnmapped);
    std::array<char16_t, 256> single{};
    std::vector<char16_t> dbcs = std::vector<char16_t>(0x10000, kUndecodable);

    Tables() {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UConverter, void (*)(UConverter*)> cnv(ucnv_open("windows-31j", &status), ucnv_close);
        if (U_FAILURE(status)) throw std::runtime_error("ICU has no windows-31j converter");
        ucnv_setFromUCallBack(cnv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);

        for (uint32_t u = 0; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const UChar unit = static_cast<UChar>(u);
            char out[4];
            status = U_ZERO_ERROR;
            ucnv_reset(cnv.get());
            const int32_t n = ucnv_fromUChars(cnv.get(), out, sizeof out, &unit, 1, &status);
            if (U_FAILURE(status) || n < 1 || n > 2) continue;
            const auto b0 = static_cast<unsigned char>(out[0]);
            fromUnicode[u] = n == 1 ? b0 : static_cast<uint16_t>((b0 << 8) | static_cast<unsigned char>(out[1]));
        }
        for (int b = 0; b < 256; ++b) {
            single[b] = kUndecodable;
            if (isLeadByte(static_cast<unsigned char>(b))) continue;
            const char in = static_cast<char>(b);
            UChar out[4];
            status = U_ZERO_ERROR;
            ucnv_reset(cnv.get());
            const int32_t n = ucnv_toUChars(cnv.get(), out, 4, &in, 1, &status);
            if (U_SUCCESS(status) && n == 1) single[b] = out[0];
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrailByte(static_cast<unsigned char>(trail))) continue;
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                UChar out[4];
                status = U_ZERO_ERROR;
                ucnv_reset(cnv.get());
                const int32_t n = ucnv_toUChars(cnv.get(), out, 4, in, 2, &status);
                if (U_SUCCESS(status) && n == 1) dbcs[(lead << 8) | trail] = out[0];
            }
        }
        for (const auto& extra : kExtraSingleBytes) {
            single[extra.byte] = extra.unit;
            fromUnicode[extra.unit] = extra.byte;
        }
    }
};

const Tables& tables() {
    static const Tables instance;
    return instance;
}

uint16_t codeOf(char32_t cp) {
    if (cp >= 0x10000) return kUnmapped;
    return tables().fromUnicode[cp];
}

void appendCode(std::string& out, uint16_t code) {
    if (code == kUnmapped) {
        out += kReplacement;
    } else if (code > 0xFF) {
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    } else {
        out += static_cast<char>(code);
    }
}

}  // namespace

std::string encode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) appendCode(out, codeOf(utf8::next(text, pos)));
    return out;
}

std::string decode(std::string_view bytes) {
    const Tables& t = tables();
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (isLeadByte(b) && i + 1 < bytes.size() && isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            utf8::append(out, t.dbcs[(b << 8) | trail]);
            ++i;
        } else if (isLeadByte(b)) {
            utf8::append(out, kUndecodable);
        } else {
            utf8::append(out, t.single[b]);
        }
    }
    return out;
}

int byteWidth(char32_t cp) {
    const uint16_t code = codeOf(cp);
    return code > 0xFF && code != kUnmapped ? 2 : 1;
}

std::size_t byteLength(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size();) n += byteWidth(utf8::next(text, pos));
    return n;
}

int charCode(char32_t cp) {
    const uint16_t code = codeOf(cp);
    if (code == kUnmapped) return static_cast<unsigned char>(kReplacement);
    if (code > 0xFF) return static_cast<int16_t>(code);
    return code;
}

std::optional<std::string> charFromCode(long code) {
    std::string bytes;
    if (code >= 0 && code <= 0xFF) {
        bytes += static_cast<char>(code);
    } else if (code >= -32768 && code < 0) {
        const auto unsignedCode = static_cast<uint16_t>(code);
        bytes += static_cast<char>(unsignedCode >> 8);
        bytes += static_cast<char>(unsignedCode & 0xFF);
    } else {
        return std::nullopt;
    }
    return decode(bytes);
}

}  // namespace qrnl::cp932
