#include "jet/index/text_key.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "jet/index/text_sort_codes.h"
#include "util/utf8.h"

namespace jet::index {

namespace {

// Jet indexes at most this many characters of a text or memo value.
constexpr size_t kMaxIndexedChars = 255;

constexpr uint8_t kEndOfSortBytes = 0x01;
constexpr uint8_t kEndOfText = 0x00;
constexpr uint8_t kAccentPlaceholder = 0x02;
constexpr uint8_t kUnprintableMarker = 0x06;
// Sort bytes from here up are letters in the 2000-2007 order (A = 0x4A).
constexpr uint8_t kFirstLetterCode = 0x4A;

Error cannotEncode(const std::string& why) {
    return Error(err::NotSupported, "インデックス キーを作成できません: " + why);
}

std::string hexCode(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

// Windows-1252 bytes 0x80-0x9F that stand for characters outside Latin-1.
struct Cp1252Extra {
    char32_t unicode;
    uint8_t byte;
};
constexpr Cp1252Extra kCp1252Extras[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
};

// The character codes the sort table is indexed by: Windows-1252 bytes for Jet 3, UTF-16 units
// (limited to the first 256) for Jet 4. Trailing blanks do not take part in the key.
Result<std::vector<uint8_t>> tableCodes(std::string_view utf8, TextSortOrder order) {
    std::vector<uint8_t> codes;
    size_t pos = 0;
    while (pos < utf8.size() && codes.size() < kMaxIndexedChars) {
        char32_t c = qrnl::utf8::next(utf8, pos);
        if (order == TextSortOrder::General97) {
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
                codes.push_back(uint8_t(c));
                continue;
            }
            bool found = false;
            for (const auto& e : kCp1252Extras)
                if (e.unicode == c) {
                    codes.push_back(e.byte);
                    found = true;
                }
            if (!found) return cannotEncode("文字 " + hexCode(c) + " は Windows-1252 にありません");
        } else {
            if (c > 0xFF) return cannotEncode("文字 " + hexCode(c) + " の並べ替えコードは未対応です");
            codes.push_back(uint8_t(c));
        }
    }
    while (!codes.empty() && codes.back() == ' ') codes.pop_back();
    return codes;
}

void invert(Bytes& key, size_t from) {
    for (size_t i = from; i < key.size(); ++i) key[i] = uint8_t(~key[i]);
}

// Jet 3: sort bytes, then the accent codes as a nibble string framed by 0 nibbles, where each
// accent is preceded by one placeholder per accent-able letter since the previous accent.
void appendGeneral97(Bytes& key, const std::vector<uint8_t>& codes) {
    std::vector<uint8_t> nibbles;
    size_t plainLettersSinceAccent = 0;
    for (uint8_t c : codes) {
        const CharSortCode& code = kGeneral97Codes[c];
        key.insert(key.end(), code.bytes.begin(), code.bytes.begin() + code.length);
        if (code.cls == CharClass::Significant) ++plainLettersSinceAccent;
        if (code.cls != CharClass::International) continue;
        if (nibbles.empty()) nibbles.push_back(0);
        nibbles.insert(nibbles.end(), plainLettersSinceAccent, kAccentPlaceholder);
        nibbles.push_back(code.extra & 0x0F);
        plainLettersSinceAccent = 0;
    }
    if (nibbles.empty()) {
        key.push_back(kEndOfText);
        return;
    }
    nibbles.push_back(0);
    for (size_t i = 0; i < nibbles.size(); i += 2)
        key.push_back(uint8_t(nibbles[i] << 4 | (i + 1 < nibbles.size() ? nibbles[i + 1] : 0)));
}

// How many character positions a Jet 4 character takes up, as counted for the accent and
// unprintable codes. Letters that sort as two letters (ß as "ss", Æ as "ae") take two. For the
// other multi-byte codes of the 2000-2007 order (symbols) the count is not known: nullopt.
std::optional<size_t> positionsOf(const CharSortCode& code, TextSortOrder order) {
    if (order == TextSortOrder::General2010) return code.length / 2;  // two bytes per letter
    if (code.length == 1) return 1;
    for (size_t i = 0; i < code.length; ++i)
        if (code.bytes[i] < kFirstLetterCode) return std::nullopt;
    return code.length;
}

// Jet 4: sort bytes, an end mark, the accent codes (one per character position, placeholders for
// unaccented ones, trailing placeholders dropped), then the unprintable characters with their
// positions.
Status appendGeneral(Bytes& key, const std::vector<uint8_t>& codes, TextSortOrder order) {
    const auto& table = order == TextSortOrder::GeneralLegacy ? kGeneralLegacyCodes : kGeneral2010Codes;
    Bytes accents;
    Bytes unprintables;
    std::optional<size_t> position = 0;  // character positions taken so far; nullopt once unknown
    auto knownPosition = [&](uint8_t c) -> Result<size_t> {
        if (!position) return cannotEncode("記号の後の文字 " + hexCode(c) + " の位置を決められません");
        return *position;
    };
    for (uint8_t c : codes) {
        const CharSortCode& code = table[c];
        switch (code.cls) {
        case CharClass::Ignored:
            break;
        case CharClass::Simple:
        case CharClass::Significant:
        case CharClass::International: {
            if (code.cls == CharClass::International) {
                auto at = knownPosition(c);
                if (!at) return at.error();
                if (accents.size() < *at) accents.resize(*at, kAccentPlaceholder);
                accents.push_back(code.extra);
            }
            key.insert(key.end(), code.bytes.begin(), code.bytes.begin() + code.length);
            auto step = positionsOf(code, order);
            if (position && step) *position += *step;
            else position.reset();
            break;
        }
        case CharClass::Unprintable: {
            auto at = knownPosition(c);
            if (!at) return at.error();
            const unsigned marker = (7 + 4 * unsigned(*at)) | 0x8000;
            unprintables.push_back(uint8_t(marker >> 8));
            unprintables.push_back(uint8_t(marker));
            unprintables.push_back(kUnprintableMarker);
            unprintables.push_back(code.extra);
            break;
        }
        }
    }
    key.push_back(kEndOfSortBytes);
    while (!accents.empty() && accents.back() <= kAccentPlaceholder) accents.pop_back();
    key.insert(key.end(), accents.begin(), accents.end());
    if (!unprintables.empty()) {
        key.insert(key.end(), {kEndOfSortBytes, kEndOfSortBytes, kEndOfSortBytes});
        key.insert(key.end(), unprintables.begin(), unprintables.end());
    }
    return Status::ok();
}

}  // namespace

Status appendTextKey(Bytes& key, std::string_view utf8, TextSortOrder order, bool ascending) {
    if (order == TextSortOrder::Unsupported) return cannotEncode("この並べ替え順序は未対応です");
    auto codes = tableCodes(utf8, order);
    if (!codes) return codes.error();

    const size_t start = key.size();
    if (order == TextSortOrder::General97) {
        appendGeneral97(key, *codes);
        if (!ascending) invert(key, start);
        return Status::ok();
    }
    if (Status s = appendGeneral(key, *codes, order); !s) {
        key.resize(start);
        return s;
    }
    key.push_back(kEndOfText);
    if (!ascending) {
        // A descending value keeps one uninverted end byte after its inverted bytes.
        invert(key, start);
        key.push_back(kEndOfText);
    }
    return Status::ok();
}

}  // namespace jet::index
