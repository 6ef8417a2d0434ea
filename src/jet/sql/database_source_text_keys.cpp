#include "jet/sql/database_source_text_keys.h"

#include <array>
#include <string>
#include <utility>

#include "jet/index/index_page.h"
#include "jet/index/text_sort_codes.h"
#include "jet/expr/value_ops_text.h"
#include "util/utf8.h"

namespace jet::sql {
namespace {

const std::array<index::CharSortCode, 256>* codesFor(index::TextSortOrder order) {
    switch (order) {
    case index::TextSortOrder::General97: return &index::kGeneral97Codes;
    case index::TextSortOrder::GeneralLegacy: return &index::kGeneralLegacyCodes;
    case index::TextSortOrder::General2010: return &index::kGeneral2010Codes;
    // The Japanese order keys ASCII characters as Access 2000's General order does.
    case index::TextSortOrder::Japanese: return &index::kGeneralLegacyCodes;
    default: return nullptr;
    }
}

// The character a sort-table position stands for: Latin-1 for Jet 4's UTF-16 units and for most of
// Windows-1252; of 1252's own characters at 0x80-0x9F only these two equal plain ASCII text in SQL.
char32_t characterAt(unsigned position, index::TextSortOrder order) {
    if (order == index::TextSortOrder::General97) {
        if (position == 0x85) return 0x2026;  // horizontal ellipsis, equal to "..."
        if (position == 0x99) return 0x2122;  // trade mark sign, equal to "tm"
        if (position >= 0x80 && position < 0xA0) return 0;
    }
    return position;
}

void appendSortBytes(Bytes& out, const index::CharSortCode& code) {
    if (code.cls == index::CharClass::Ignored || code.cls == index::CharClass::Unprintable) return;
    out.insert(out.end(), code.bytes.begin(), code.bytes.begin() + code.length);
}

// Printable ASCII characters that may stand in a sought value: those for which every character
// of the table that SQL folds onto them (other letter case, ª, ², ß, ...) has the same sort bytes.
std::array<bool, 128> safeCharacters(index::TextSortOrder order) {
    const auto& codes = *codesFor(order);
    std::array<bool, 128> safe{};
    for (unsigned c = 0x20; c < 0x7F; ++c) safe[c] = true;
    for (unsigned position = 0; position < 256; ++position) {
        char32_t ch = characterAt(position, order);
        if (ch == 0) continue;
        std::u32string folded = foldChar(ch);
        bool ascii = !folded.empty();
        for (char32_t f : folded) ascii = ascii && f < 0x80;
        if (!ascii) continue;
        Bytes own, target;
        appendSortBytes(own, codes[position]);
        for (char32_t f : folded) appendSortBytes(target, codes[f]);
        if (own == target) continue;
        for (char32_t f : folded) safe[f] = false;
    }
    return safe;
}

const std::array<bool, 128>& safeFor(index::TextSortOrder order) {
    static const std::array<bool, 128> general97 = safeCharacters(index::TextSortOrder::General97);
    static const std::array<bool, 128> legacy = safeCharacters(index::TextSortOrder::GeneralLegacy);
    static const std::array<bool, 128> general2010 = safeCharacters(index::TextSortOrder::General2010);
    if (order == index::TextSortOrder::General97) return general97;
    if (order == index::TextSortOrder::GeneralLegacy || order == index::TextSortOrder::Japanese) return legacy;
    return general2010;
}

constexpr char32_t kHalfWidthVoiced = 0xFF9E, kHalfWidthSemiVoiced = 0xFF9F;

// The sort bytes of one non-ASCII character of the Japanese order (a half-width kana with its
// sound mark counts as one): the two bytes that open its key of its own. Characters whose sort
// bytes depend on the character before them (the long-vowel and repeat marks, a lone sound mark)
// give nothing, as do characters the encoder does not know.
bool appendJapaneseSortBytes(Bytes& out, const index::KeyColumn& column, std::string_view character) {
    size_t pos = 0;
    char32_t c = qrnl::utf8::next(character, pos);
    if (c == 0x30FC || c == 0xFF70 || c == 0x3005 || c == kHalfWidthVoiced || c == kHalfWidthSemiVoiced) return false;
    Bytes own;
    if (!index::appendKeyColumn(own, column, Value::text(std::string(character))) || own.size() < 3) return false;
    out.insert(out.end(), own.begin() + 1, own.begin() + 3);
    return true;
}

}  // namespace

bool textEqualitySeekable(const index::KeyColumn& column) {
    return column.ascending && (column.type == ColumnType::Text || column.type == ColumnType::Memo) &&
           codesFor(column.sortOrder) != nullptr && index::canEncodeColumn(column);
}

std::optional<Bytes> textEqualityPrefix(const index::KeyColumn& column, std::string_view utf8) {
    if (!textEqualitySeekable(column)) return std::nullopt;
    const auto* codes = codesFor(column.sortOrder);
    const auto& safe = safeFor(column.sortOrder);
    // The key ignores trailing blanks and anything past its first 255 characters.
    std::string_view text = utf8.substr(0, std::min<size_t>(utf8.size(), 255));
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    Bytes full;
    if (!index::appendKeyColumn(full, column, Value::text(std::string(text)))) return std::nullopt;
    Bytes prefix{full.empty() ? uint8_t(0) : full[0]};
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        char32_t c = qrnl::utf8::next(text, pos);
        if (c >= 0x80) {
            if (column.sortOrder != index::TextSortOrder::Japanese) return std::nullopt;
            // A half-width kana takes the sound mark after it into its own key.
            if (pos < text.size()) {
                size_t after = pos;
                char32_t mark = qrnl::utf8::next(text, after);
                if (mark == kHalfWidthVoiced || mark == kHalfWidthSemiVoiced) pos = after;
            }
            if (!appendJapaneseSortBytes(prefix, column, text.substr(start, pos - start))) return std::nullopt;
            continue;
        }
        // Unsafe marks sit on the folded (lower-case) letter that the other characters equal.
        if (!safe[c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c]) return std::nullopt;
        appendSortBytes(prefix, (*codes)[c]);
    }
    // The prefix must agree with the key the codec writes, or the tables here are not its tables.
    if (full.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), full.begin())) return std::nullopt;
    return prefix;
}

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// The sort bytes of the characters SQL places from `low` to `high` (folded ASCII) when they keep
// that order in the key, each as long as the others and each standing for every character that
// equals it in SQL; nothing otherwise.
std::optional<std::pair<Bytes, Bytes>> monotoneSpan(index::TextSortOrder order, char low, char high) {
    const auto& codes = *codesFor(order);
    const auto& safe = safeFor(order);
    Bytes first, previous;
    for (int c = static_cast<unsigned char>(low); c <= static_cast<unsigned char>(high); ++c) {
        if (c >= 'A' && c <= 'Z') continue;  // folded text holds their lower-case letters
        if (c < 0x20 || c >= 0x7F || !safe[c]) return std::nullopt;
        const auto& code = codes[c];
        if (code.cls != index::CharClass::Simple && code.cls != index::CharClass::Significant) return std::nullopt;
        Bytes bytes(code.bytes.begin(), code.bytes.begin() + code.length);
        if (bytes.empty()) return std::nullopt;
        if (!previous.empty() && (bytes.size() != previous.size() || index::compareKeys(previous, bytes) > 0))
            return std::nullopt;
        if (first.empty()) first = bytes;
        previous = std::move(bytes);
    }
    if (first.empty()) return std::nullopt;
    return std::make_pair(first, previous);
}

}  // namespace

std::optional<TextKeyRange> textRangeKeys(const index::KeyColumn& column, std::string_view lower,
                                          std::string_view upper) {
    if (!textEqualitySeekable(column)) return std::nullopt;
    size_t shared = 0;
    while (shared < lower.size() && shared < upper.size() && static_cast<unsigned char>(lower[shared]) < 0x80 &&
           lowerAscii(lower[shared]) == lowerAscii(upper[shared]))
        ++shared;
    std::string_view common = lower.substr(0, shared);
    auto prefix = textEqualityPrefix(column, common);
    if (!prefix || prefix->size() <= 1) return std::nullopt;  // the flag byte alone narrows nothing
    TextKeyRange range{*prefix, *prefix};
    // A blank at the end of the shared part leaves the key (it ignores trailing blanks), so what
    // follows it cannot be placed.
    bool placeable = !common.empty() && common.back() != ' ';
    if (placeable && shared < lower.size() && shared < upper.size()) {
        char low = lowerAscii(lower[shared]), high = lowerAscii(upper[shared]);
        auto span = low < high && static_cast<unsigned char>(high) < 0x80 ? monotoneSpan(column.sortOrder, low, high)
                                                                         : std::nullopt;
        if (span) {
            range.lower.insert(range.lower.end(), span->first.begin(), span->first.end());
            range.upper.insert(range.upper.end(), span->second.begin(), span->second.end());
        }
    }
    return range;
}

std::optional<std::vector<TextKeyRange>> textEndNeighbourKeys(const index::KeyColumn& column,
                                                              std::string_view utf8) {
    if (column.sortOrder == index::TextSortOrder::Japanese || !textEqualitySeekable(column)) return std::nullopt;
    const auto& codes = *codesFor(column.sortOrder);
    std::string_view text = utf8;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Jet 4 ends the sort bytes with 0x01; Jet 3 with 0x00 or the first byte of its accent nibbles,
    // whose first nibble is 0.
    const bool jet3 = column.sortOrder == index::TextSortOrder::General97;
    const uint8_t firstAfter = jet3 ? 0x00 : 0x01, lastAfter = jet3 ? 0x0F : 0x01;
    std::vector<TextKeyRange> ranges;
    for (size_t length = 0; length <= text.size(); ++length) {
        if (length > 0) {
            auto c = static_cast<unsigned char>(text[length - 1]);
            if (c >= 0x80 || codes[c].length > 1) return std::nullopt;
        }
        auto prefix = textEqualityPrefix(column, text.substr(0, length));
        if (!prefix) return std::nullopt;
        TextKeyRange range{*prefix, *prefix};
        range.lower.push_back(firstAfter);
        range.upper.push_back(lastAfter);
        ranges.push_back(std::move(range));
    }
    return ranges;
}

}  // namespace jet::sql
