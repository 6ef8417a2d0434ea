#include "jet/index/text_key.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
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
// Closes the kana sizes; a further section (the unprintable characters) then follows its own mark.
constexpr uint8_t kKanaSectionEnd[] = {0xFF, 0x02, 0x80, 0xFF, 0x80};
constexpr uint8_t kAfterKanaSectionEnd[] = {0xFF, kEndOfSortBytes};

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

// The bytes Windows-1252 leaves undefined read as the C1 controls of the same value.
bool undefinedIn1252(char32_t c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

// What a key is made for. An index key holds the first 255 characters without trailing blanks
// and refuses what it cannot place; a comparison key takes the whole text and places what the
// tables do not know after everything they do.
enum class KeyPurpose { Index, Comparison };

// A character outside Windows-1252, in a Jet 3 comparison key.
constexpr char32_t kOutside1252 = 0x80000000;

std::optional<uint8_t> windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || undefinedIn1252(c)) return uint8_t(c);
    for (const auto& e : kCp1252Extras)
        if (e.unicode == c) return e.byte;
    return std::nullopt;
}

// Jet 3 keeps text in Windows-1252, and its sort table is indexed by those bytes. Trailing blanks
// do not take part in an index key. Compared, a character outside the code page stands for what
// `fold` makes of it, and what is still outside goes after everything the table places.
Result<std::vector<char32_t>> windows1252Codes(std::string_view utf8, KeyPurpose purpose, CharFold fold = nullptr) {
    const bool index = purpose == KeyPurpose::Index;
    std::vector<char32_t> codes;
    size_t pos = 0;
    while (pos < utf8.size() && (!index || codes.size() < kMaxIndexedChars)) {
        char32_t c = qrnl::utf8::next(utf8, pos);
        if (auto byte = windows1252Byte(c)) {
            codes.push_back(*byte);
            continue;
        }
        if (index) return cannotEncode("文字 " + hexCode(c) + " は Windows-1252 にありません");
        const std::u32string folded = fold ? fold(c) : std::u32string(1, c);
        for (char32_t f : folded) {
            auto byte = windows1252Byte(f);
            codes.push_back(byte ? char32_t(*byte) : kOutside1252 | f);
        }
    }
    while (index && !codes.empty() && codes.back() == ' ') codes.pop_back();
    return codes;
}

// Jet 4 keeps text as UTF-16, and its sort tables are indexed by code units: a character beyond
// the Basic Multilingual Plane is its two surrogates. `units` is the caller's, reused from key to
// key.
void utf16Units(std::string_view utf8, KeyPurpose purpose, std::u16string& units) {
    const size_t limit = purpose == KeyPurpose::Index ? kMaxIndexedChars : utf8.size() * 2;
    units.clear();
    size_t pos = 0;
    while (pos < utf8.size() && units.size() < limit) {
        if (uint8_t(utf8[pos]) < 0x80) {
            units.push_back(char16_t(utf8[pos++]));
            continue;
        }
        char32_t c = qrnl::utf8::next(utf8, pos);
        if (c < 0x10000) {
            units.push_back(char16_t(c));
            continue;
        }
        c -= 0x10000;
        units.push_back(char16_t(0xD800 + (c >> 10)));
        if (units.size() < limit) units.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
    while (purpose == KeyPurpose::Index && !units.empty() && units.back() == u' ') units.pop_back();
}

void invert(Bytes& key, size_t from) {
    for (size_t i = from; i < key.size(); ++i) key[i] = uint8_t(~key[i]);
}

// Jet 3: sort bytes, then the accent codes as a nibble string framed by 0 nibbles, where each
// accent is preceded by one placeholder per accent-able letter since the previous accent.
void appendGeneral97(Bytes& key, const std::vector<char32_t>& codes) {
    std::vector<uint8_t> nibbles;
    size_t plainLettersSinceAccent = 0;
    for (char32_t c : codes) {
        if (c & kOutside1252) {
            appendUnplacedSortBytes(key, c & ~kOutside1252);
            continue;
        }
        const CharSortCode code = kGeneral97Codes[c];
        key.insert(key.end(), code.bytes.begin(), code.bytes.begin() + code.length);
        if (code.cls == CharClass::Significant) ++plainLettersSinceAccent;
        if (code.cls != CharClass::International) continue;
        if (nibbles.empty()) nibbles.push_back(0);
        nibbles.insert(nibbles.end(), plainLettersSinceAccent, kAccentPlaceholder);
        nibbles.push_back(code.accents[0] & 0x0F);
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

// The sections of a Jet 4 text key, filled one character at a time: sort bytes; accent codes, one
// per character position (placeholders for plain ones); which kana are small; and the unprintable
// characters with their positions. A letter that sorts as several ('ß' as "ss") takes a position
// for each: in files Access wrote, 'ß' counts two before a hyphen and before the accent of a later
// 'ä' with a plain letter between them. Where an accented letter follows such a letter directly,
// another file holds a key that gives the letter one position, so such a value is refused until a
// file settles it.
class Jet4TextKey {
public:
    // Starts a new key; the sections keep the room earlier keys gave them.
    void reset(KeyPurpose purpose) {
        purpose_ = purpose;
        sort_.clear();
        accents_.clear();
        unprintables_.clear();
        kanaSizes_.clear();
        position_ = 0;
        leadingMark_ = 0;
        expansionBefore_.reset();
    }

    Status add(char16_t unit, const CharSortCode& code) {
        switch (code.cls) {
        case CharClass::Ignored:
            break;
        case CharClass::Simple:
        case CharClass::Significant:
        case CharClass::International:
        case CharClass::Kana:
            for (uint8_t i = 0; i < code.length; ++i) sort_.push_back(code.bytes[i]);
            if (code.accentLength > 0) {
                if (Status s = placeAccent(unit); !s) return s;
                accents_.insert(accents_.end(), code.accents.begin(), code.accents.begin() + code.accentLength);
            }
            if (code.cls == CharClass::Kana) kanaSizes_.push_back(code.extra == 1 ? kSmallKana : kFullKana);
            position_ += code.positions;
            expansionBefore_.reset();
            if (code.positions > std::max<size_t>(1, code.accentLength)) expansionBefore_ = unit;
            break;
        case CharClass::Unprintable: {
            const unsigned marker = (7 + 4 * unsigned(position_)) | 0x8000;
            unprintables_.insert(unprintables_.end(),
                                 {uint8_t(marker >> 8), uint8_t(marker), kUnprintableMarker, code.extra});
            break;
        }
        case CharClass::AccentOnly:
            // A combining mark weighs on the character before it. With none before, it takes an
            // accent code of its own, one place ahead of the characters after it.
            if (Status s = placeAccent(unit); !s) return s;
            if (accents_.empty()) {
                accents_.push_back(code.extra);
                leadingMark_ = 1;
            } else if (accents_.back() + code.extra <= 0xFF) {
                accents_.back() = uint8_t(accents_.back() + code.extra);
            } else if (purpose_ == KeyPurpose::Index) {
                return cannotEncode("文字 " + hexCode(unit) + " (結合文字) が一つの文字に重なりすぎています");
            } else {
                accents_.back() = 0xFF;
            }
            break;
        }
        return Status::ok();
    }

    void appendTo(Bytes& key) const {
        key.insert(key.end(), sort_.begin(), sort_.end());
        key.push_back(kEndOfSortBytes);
        size_t accentEnd = accents_.size();
        while (accentEnd > 0 && accents_[accentEnd - 1] <= kAccentPlaceholder) --accentEnd;
        key.insert(key.end(), accents_.begin(), accents_.begin() + ptrdiff_t(accentEnd));
        const bool kana = !kanaSizes_.empty();
        if (kana) {
            key.insert(key.end(), {kEndOfSortBytes, kEndOfSortBytes});
            appendKanaSizes(key);
            key.insert(key.end(), std::begin(kKanaSectionEnd), std::end(kKanaSectionEnd));
        }
        if (!unprintables_.empty()) {
            if (kana) key.insert(key.end(), std::begin(kAfterKanaSectionEnd), std::end(kAfterKanaSectionEnd));
            else key.insert(key.end(), {kEndOfSortBytes, kEndOfSortBytes, kEndOfSortBytes});
            key.insert(key.end(), unprintables_.begin(), unprintables_.end());
        }
    }

private:
    static constexpr uint8_t kFullKana = 3;
    static constexpr uint8_t kSmallKana = 2;

    // Gives every position so far its accent code before the next one goes in.
    Status placeAccent(char16_t unit) {
        if (expansionBefore_ && purpose_ == KeyPurpose::Index)
            return cannotEncode("文字 " + hexCode(*expansionBefore_) + " の直後のアクセント (文字 " + hexCode(unit) +
                                ") の位置は未確認です");
        const size_t slot = position_ + leadingMark_;
        if (accents_.size() < slot) accents_.resize(slot, kAccentPlaceholder);
        return Status::ok();
    }

    // Two bits a kana, three kana a byte behind a leading 1 bit; full-size kana at the end are left
    // out.
    void appendKanaSizes(Bytes& key) const {
        size_t count = kanaSizes_.size();
        while (count > 0 && kanaSizes_[count - 1] == kFullKana) --count;
        for (size_t i = 0; i < count; i += 3) {
            uint8_t byte = 0x80;
            for (size_t j = 0; j < 3 && i + j < count; ++j) byte |= uint8_t(kanaSizes_[i + j] << (4 - 2 * j));
            key.push_back(byte);
        }
    }

    KeyPurpose purpose_ = KeyPurpose::Index;
    Bytes sort_;
    Bytes accents_;
    Bytes unprintables_;
    std::vector<uint8_t> kanaSizes_;
    size_t position_ = 0;                       // character positions taken so far
    size_t leadingMark_ = 0;                    // 1 once a combining mark opened the accent codes
    std::optional<char16_t> expansionBefore_;  // the last character, when it sorts as several
};

// One per thread, so that an index build over many rows does not allocate for every key.
Status appendGeneral(Bytes& key, std::string_view utf8, TextSortOrder order, KeyPurpose purpose) {
    thread_local std::u16string units;
    thread_local Jet4TextKey parts;
    utf16Units(utf8, purpose, units);
    parts.reset(purpose);
    const bool legacy = order == TextSortOrder::GeneralLegacy;
    for (char16_t unit : units) {
        const CharSortCode& code = legacy ? generalLegacyCode(unit) : general2010Code(unit);
        if (Status s = parts.add(unit, code); !s) return s;
    }
    parts.appendTo(key);
    return Status::ok();
}

}  // namespace

Status appendTextKey(Bytes& key, std::string_view utf8, TextSortOrder order, bool ascending) {
    if (order == TextSortOrder::Unsupported) return cannotEncode("この並べ替え順序は未対応です");
    const size_t start = key.size();
    if (order == TextSortOrder::General97) {
        auto codes = windows1252Codes(utf8, KeyPurpose::Index);
        if (!codes.isOk()) return codes.error();
        appendGeneral97(key, *codes);
        if (!ascending) invert(key, start);
        return Status::ok();
    }
    if (Status s = appendGeneral(key, utf8, order, KeyPurpose::Index); !s) return s;
    key.push_back(kEndOfText);
    if (!ascending) {
        // A descending value keeps one uninverted end byte after its inverted bytes.
        invert(key, start);
        key.push_back(kEndOfText);
    }
    return Status::ok();
}

void appendComparisonTextKey(Bytes& key, std::string_view utf8, TextSortOrder order, CharFold fold) {
    if (order == TextSortOrder::General97) {
        appendGeneral97(key, *windows1252Codes(utf8, KeyPurpose::Comparison, fold));
        return;
    }
    (void)appendGeneral(key, utf8, order, KeyPurpose::Comparison);
    key.push_back(kEndOfText);
}

}  // namespace jet::index
