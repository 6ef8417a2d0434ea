#pragma once
// What one character contributes to a text index key in the Latin "General" sort orders.
#include <array>
#include <cstdint>

namespace jet::index {

enum class CharClass : uint8_t {
    Ignored,        // leaves no trace in the key
    Simple,         // sort bytes only
    Significant,    // (Jet 3) sort bytes; counts as a position for later accent codes
    International,  // sort bytes of its base letter plus an accent code after the text
    Unprintable,    // no sort bytes; its position and code go after the text
};

struct CharSortCode {
    CharClass cls;
    uint8_t length;                 // sort bytes used
    std::array<uint8_t, 4> bytes;   // sort bytes
    uint8_t extra;                  // accent or unprintable code
};

extern const std::array<CharSortCode, 256> kGeneral97Codes;      // Jet 3 "General"
extern const std::array<CharSortCode, 256> kGeneralLegacyCodes;  // Jet 4 "General" (1033, version 0)
extern const std::array<CharSortCode, 256> kGeneral2010Codes;    // "General" of Access 2010 (1033, version 1)

}  // namespace jet::index
