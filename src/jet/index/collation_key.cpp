#include "jet/index/collation_key.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "jet/index/japanese_sort.h"
#include "jet/index/text_key.h"
#include "jet/index/text_sort_codes.h"

namespace jet::index {

namespace {

// What an ASCII character puts into the leading part of a key, its sort bytes. `settles` is false
// for a character that also writes to the later sections (accents, unprintables): texts whose sort
// bytes tie may still differ there. An unusable character sends the comparison to the made keys.
struct AsciiSortBytes {
    bool usable = true;
    bool settles = true;
    uint8_t length = 0;
    std::array<uint8_t, 3> bytes{};
};
using AsciiTable = std::array<AsciiSortBytes, 128>;

// Every order keeps ASCII as the General order of its Jet version does (Japanese takes Jet 4's).
AsciiTable asciiTable(const std::array<CharSortCode, 256>& codes, bool jet3) {
    AsciiTable table;
    for (unsigned c = 0; c < 128; ++c) {
        const CharSortCode& code = codes[c];
        AsciiSortBytes& entry = table[c];
        // Jet 3 keys hold every character's sort bytes and only International letters add more;
        // Jet 4 keys give accents, kana and unprintable characters sections of their own.
        const bool sorts = jet3 || code.cls == CharClass::Simple || code.cls == CharClass::Significant ||
                           code.cls == CharClass::International || code.cls == CharClass::Kana;
        entry.settles = jet3 ? code.cls != CharClass::International
                             : (code.cls == CharClass::Ignored || code.cls == CharClass::Simple ||
                                code.cls == CharClass::Significant) && code.accentLength == 0;
        if (!sorts || code.cls == CharClass::Ignored) continue;
        entry.length = code.length;
        entry.usable = code.length <= entry.bytes.size();
        // A text that ends sooner must sort first: the bytes after the sort bytes (0x01 in Jet 4,
        // the accent nibbles of Jet 3) stay below every sort byte.
        for (unsigned i = 0; entry.usable && i < code.length; ++i) entry.usable = code.bytes[i] > 0x0F;
        if (entry.usable) std::copy(code.bytes.begin(), code.bytes.begin() + code.length, entry.bytes.begin());
    }
    return table;
}

const AsciiTable& asciiTableFor(TextSortOrder order) {
    static const AsciiTable jet3 = asciiTable(kGeneral97Codes, true);
    static const AsciiTable legacy = asciiTable(kGeneralLegacyCodes, false);
    static const AsciiTable v2010 = asciiTable(kGeneral2010Codes, false);
    if (order == TextSortOrder::General97) return jet3;
    if (order == TextSortOrder::General2010) return v2010;
    return legacy;
}

// The sort bytes of an ASCII text one at a time.
class SortByteStream {
public:
    SortByteStream(std::string_view text, const AsciiTable& table) : text_(text), table_(table) {}

    // The next sort byte, or -1 at the end; false at a character the table cannot answer for.
    bool next(int& byte) {
        while (at_ == entry_->length) {
            if (pos_ >= text_.size()) {
                byte = -1;
                return true;
            }
            const auto c = static_cast<unsigned char>(text_[pos_++]);
            if (c >= 0x80 || !table_[c].usable) return false;
            entry_ = &table_[c];
            at_ = 0;
            settled_ = settled_ && entry_->settles;
        }
        byte = entry_->bytes[at_++];
        return true;
    }
    // Whether the key holds nothing after the sort bytes that could tell two texts apart.
    bool settled() const { return settled_; }

private:
    static constexpr AsciiSortBytes kNothing{};

    std::string_view text_;
    const AsciiTable& table_;
    const AsciiSortBytes* entry_ = &kNothing;
    size_t pos_ = 0;
    uint8_t at_ = 0;
    bool settled_ = true;
};

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

int compareMadeKeys(std::string_view a, std::string_view b, TextSortOrder order, CharFold fold) {
    thread_local Bytes ka, kb;
    ka.clear();
    kb.clear();
    appendComparisonKey(ka, a, order, fold);
    appendComparisonKey(kb, b, order, fold);
    const size_t n = std::min(ka.size(), kb.size());
    if (int c = n ? std::memcmp(ka.data(), kb.data(), n) : 0; c != 0) return sign(c);
    return ka.size() == kb.size() ? 0 : (ka.size() < kb.size() ? -1 : 1);
}

}  // namespace

bool hasComparisonKeys(TextSortOrder order) { return order != TextSortOrder::Unsupported; }

void appendComparisonKey(Bytes& key, std::string_view utf8, TextSortOrder order, CharFold fold) {
    if (order == TextSortOrder::Japanese) appendJapaneseComparisonKey(key, utf8, fold);
    else appendComparisonTextKey(key, utf8, order, fold);
}

int compareByKeys(std::string_view a, std::string_view b, TextSortOrder order, CharFold fold) {
    const AsciiTable& table = asciiTableFor(order);
    SortByteStream sa(a, table), sb(b, table);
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
