#pragma once
// What one character contributes to a text index key in the Latin "General" sort orders.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace jet::index {

enum class CharClass : uint8_t {
    Ignored,        // leaves no trace in the key
    Simple,         // sort bytes only
    Significant,    // (Jet 3) sort bytes; counts as a position for later accent codes
    International,  // sort bytes plus accent codes for its positions
    Unprintable,    // no sort bytes; its position and code go after the text
    AccentOnly,     // no sort bytes; adds its code to the accent of the position before it
    Kana,           // sort bytes and accent codes, and whether it is a small kana
};

struct CharSortCode {
    CharClass cls = CharClass::Ignored;
    uint8_t length = 0;                // sort bytes used
    std::array<uint8_t, 8> bytes{};    // sort bytes
    uint8_t accentLength = 0;          // accent codes used
    std::array<uint8_t, 3> accents{};  // accent codes of its positions, from its first on
    uint8_t extra = 0;                 // unprintable code, accent added, or 1 for a small kana
    uint8_t positions = 0;             // (Jet 4) character positions it takes: one per sort weight
};

// Jet 3 "General", by Windows-1252 byte.
const CharSortCode& general97Code(uint8_t windows1252);
// Jet 4 "General" of Access 2000-2007 (1033, version 0), by UTF-16 code unit.
const CharSortCode& generalLegacyCode(char16_t unit);
// Access 2010's "General" (1033, version 1), by UTF-16 code unit.
const CharSortCode& general2010Code(char16_t unit);

// Sort bytes for a character no table places, for comparing text rather than indexing it: after
// the sort bytes of every placed character, by code point, and free of the bytes 0x00 and 0x01
// that end a key's sections.
void appendUnplacedSortBytes(std::vector<uint8_t>& key, char32_t c);

// What SQL holds a character equal to when case, width and kana type do not count (one character
// may become several); comparison keys place an unknown character by it.
using CharFold = std::u32string (*)(char32_t);

// The codes of the first 256 code units (Windows-1252 bytes for Jet 3), for lookups by a byte.
extern const std::array<CharSortCode, 256> kGeneral97Codes;
extern const std::array<CharSortCode, 256> kGeneralLegacyCodes;
extern const std::array<CharSortCode, 256> kGeneral2010Codes;

}  // namespace jet::index
