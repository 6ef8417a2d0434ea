#include "jet/index/collation_key.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "jet/index/japanese_sort.h"
#include "jet/index/text_key.h"
#include "jet/index/text_sort_codes.h"
#include "util/utf8.h"

namespace jet::index {

namespace {

// A key begins with the sort bytes of its characters, one after another; accents, kana marks and
// unprintable characters go to later sections. Most comparisons are settled by the sort bytes, so
// they are read straight from the tables and the whole keys are made only when the sort bytes tie
// and a later section could still tell the texts apart.
struct SortBytes {
    bool usable = true;   // false: only the made key knows (a Japanese rule, a low sort byte)
    bool settles = true;  // false: the character also writes to a later section
    uint8_t length = 0;
    std::array<uint8_t, 8> bytes{};
};

// Jet 3 keys hold every character's sort bytes and only International letters add more; Jet 4
// keys give accents, kana and unprintable characters sections of their own.
SortBytes sortBytesOf(const CharSortCode& code, bool jet3) {
    SortBytes out;
    const bool sorts = jet3 || code.cls == CharClass::Simple || code.cls == CharClass::Significant ||
                       code.cls == CharClass::International || code.cls == CharClass::Kana;
    out.settles = jet3 ? code.cls != CharClass::International
                       : (code.cls == CharClass::Ignored || code.cls == CharClass::Simple ||
                          code.cls == CharClass::Significant) && code.accentLength == 0;
    if (!sorts || code.cls == CharClass::Ignored) return out;
    out.length = code.length;
    // A text that ends sooner must sort first: what follows the sort bytes (0x01 in Jet 4; in Jet 3
    // 0x00 or a byte of accent nibbles, the first of them 0) stays below every sort byte.
    const uint8_t below = jet3 ? 0x0F : 0x01;
    for (unsigned i = 0; i < code.length; ++i) out.usable = out.usable && code.bytes[i] > below;
    std::copy(code.bytes.begin(), code.bytes.end(), out.bytes.begin());
    return out;
}

using AsciiTable = std::array<SortBytes, 128>;

AsciiTable asciiTable(const std::array<CharSortCode, 256>& codes, bool jet3) {
    AsciiTable table;
    for (unsigned c = 0; c < 128; ++c) table[c] = sortBytesOf(codes[c], jet3);
    return table;
}

// Every order keeps ASCII as the General order of its Jet version does (Japanese takes Jet 4's).
const AsciiTable& asciiTableFor(TextSortOrder order) {
    static const AsciiTable jet3 = asciiTable(kGeneral97Codes, true);
    static const AsciiTable legacy = asciiTable(kGeneralLegacyCodes, false);
    static const AsciiTable v2010 = asciiTable(kGeneral2010Codes, false);
    if (order == TextSortOrder::General97) return jet3;
    if (order == TextSortOrder::General2010) return v2010;
    return legacy;
}

// The sort bytes of a text one at a time. Beyond ASCII only the Jet 4 General orders read them
// from their tables (by UTF-16 code unit); the Japanese rules and Jet 3's code page need the key.
class SortByteStream {
public:
    SortByteStream(std::string_view text, TextSortOrder order)
        : text_(text), order_(order), ascii_(asciiTableFor(order)),
          wide_(order == TextSortOrder::GeneralLegacy || order == TextSortOrder::General2010) {}

    // The next sort byte, or -1 at the end; false at a character only the made key can place.
    bool next(int& byte) {
        while (at_ == entry_->length) {
            if (pos_ >= text_.size() && !pendingLow_) {
                byte = -1;
                return true;
            }
            if (!pendingLow_ && static_cast<unsigned char>(text_[pos_]) < 0x80) {
                entry_ = &ascii_[static_cast<unsigned char>(text_[pos_++])];
            } else if (!wide_) {
                return false;
            } else {
                wideEntry_ = sortBytesOf(codeOf(nextUnit()), false);
                entry_ = &wideEntry_;
            }
            if (!entry_->usable) return false;
            at_ = 0;
            settled_ = settled_ && entry_->settles;
        }
        byte = entry_->bytes[at_++];
        return true;
    }
    // Whether the key holds nothing after the sort bytes that could tell two texts apart.
    bool settled() const { return settled_; }

private:
    static constexpr SortBytes kNothing{};

    char16_t nextUnit() {
        if (pendingLow_) return std::exchange(pendingLow_, 0);
        char32_t c = qrnl::utf8::next(text_, pos_);
        if (c < 0x10000) return char16_t(c);
        c -= 0x10000;
        pendingLow_ = char16_t(0xDC00 + (c & 0x3FF));
        return char16_t(0xD800 + (c >> 10));
    }
    CharSortCode codeOf(char16_t unit) const {
        if (order_ == TextSortOrder::GeneralLegacy) return unit < 256 ? kGeneralLegacyCodes[unit] : generalLegacyCode(unit);
        return unit < 256 ? kGeneral2010Codes[unit] : general2010Code(unit);
    }

    std::string_view text_;
    TextSortOrder order_;
    const AsciiTable& ascii_;
    bool wide_;
    const SortBytes* entry_ = &kNothing;
    SortBytes wideEntry_;
    size_t pos_ = 0;
    char16_t pendingLow_ = 0;
    uint8_t at_ = 0;
    bool settled_ = true;
};

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

void appendMadeKey(Bytes& key, std::string_view utf8, TextSortOrder order, CharFold fold) {
    if (order == TextSortOrder::Japanese) appendJapaneseComparisonKey(key, utf8, fold);
    else appendComparisonTextKey(key, utf8, order, fold);
}

int compareMadeKeys(std::string_view a, std::string_view b, TextSortOrder order, CharFold fold) {
    thread_local Bytes ka, kb;
    ka.clear();
    kb.clear();
    appendMadeKey(ka, a, order, fold);
    appendMadeKey(kb, b, order, fold);
    const size_t n = std::min(ka.size(), kb.size());
    if (int c = n ? std::memcmp(ka.data(), kb.data(), n) : 0; c != 0) return sign(c);
    return ka.size() == kb.size() ? 0 : (ka.size() < kb.size() ? -1 : 1);
}

}  // namespace

bool hasComparisonKeys(TextSortOrder order) { return order != TextSortOrder::Unsupported; }

void appendComparisonKey(Bytes& key, std::string_view utf8, TextSortOrder order, CharFold fold) {
    // A text of settling characters only: its key is its sort bytes and the ends of the sections.
    const size_t start = key.size();
    SortByteStream stream(utf8, order);
    int byte = 0;
    while (stream.next(byte) && byte >= 0) key.push_back(uint8_t(byte));
    if (byte < 0 && stream.settled()) {
        if (order != TextSortOrder::General97) key.push_back(0x01);
        key.push_back(0x00);
        return;
    }
    key.resize(start);
    appendMadeKey(key, utf8, order, fold);
}

int compareByKeys(std::string_view a, std::string_view b, TextSortOrder order, CharFold fold) {
    if (a == b) return 0;  // grouping and DISTINCT meet the same text over and over
    SortByteStream sa(a, order), sb(b, order);
    while (true) {
        int x = 0, y = 0;
        if (!sa.next(x) || !sb.next(y)) break;
        if (x != y) return x < y ? -1 : 1;  // an ended text (-1) is a prefix: its end byte is lower
        if (x < 0) {
            if (sa.settled() && sb.settled()) return 0;
            break;
        }
    }
    return compareMadeKeys(a, b, order, fold);
}

}  // namespace jet::index
