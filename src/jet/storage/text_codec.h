#pragma once
// Text as the file stores it, to and from the engine's UTF-8. Jet 4 keeps UCS-2, optionally in its
// compressed form (a 0xFF 0xFE mark, then runs of one-byte characters switched by 0x00 bytes);
// Jet 3 keeps bytes in the code page of the machine that wrote the file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "jet/storage/format.h"

struct UConverter;

namespace jet {

// Appends UCS-2 little-endian bytes (surrogate pairs kept as such) to `out` as UTF-8.
void appendUcs2AsUtf8(const uint8_t* bytes, size_t length, std::string& out);
// Appends Jet 4 text (compressed or not) to `out` as UTF-8.
void appendJet4TextAsUtf8(const uint8_t* bytes, size_t length, std::string& out);
// Plain UCS-2 bytes in the compressed form where Access would write them so, else unchanged.
std::string compressJet4Text(std::string ucs2);
// UTF-8 to plain UCS-2 little-endian bytes.
std::string utf8ToUcs2(std::string_view utf8);

// The Windows code page used for Jet 3 text: the header's code page when it names one, else the
// one that goes with the database sort order (1041 Japanese -> 932, ...), else 1252.
uint16_t effectiveCodePage(uint16_t headerCodePage, uint16_t sortOrder);

class TextCodec {
public:
    TextCodec(JetVersion version, uint16_t codePage);
    ~TextCodec();
    TextCodec(const TextCodec&) = delete;
    TextCodec& operator=(const TextCodec&) = delete;

    uint16_t codePage() const { return codePage_; }
    // Appends stored text to `out` as UTF-8.
    void decodeAppend(const uint8_t* bytes, size_t length, std::string& out) const;
    std::string decode(const uint8_t* bytes, size_t length) const {
        std::string s;
        decodeAppend(bytes, length, s);
        return s;
    }
    // Encodes UTF-8 text the way this file stores it (Jet 4: plain UCS-2; Jet 3: the code page).
    std::string encode(std::string_view utf8) const;

private:
    void decodeCodePage(const uint8_t* bytes, size_t length, std::string& out) const;

    JetVersion version_;
    uint16_t codePage_;
    UConverter* converter_ = nullptr;  // Jet 3 only
};

}  // namespace jet
