#include "jet/sql/database_source_text_keys.h"

#include <array>
#include <string>

#include "jet/index/text_sort_codes.h"
#include "jet/expr/value_ops_text.h"

namespace jet::sql {
namespace {

const std::array<index::CharSortCode, 256>* codesFor(index::TextSortOrder order) {
    switch (order) {
    case index::TextSortOrder::General97: return &index::kGeneral97Codes;
    case index::TextSortOrder::GeneralLegacy: return &index::kGeneralLegacyCodes;
    case index::TextSortOrder::General2010: return &index::kGeneral2010Codes;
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
    if (order == index::TextSortOrder::GeneralLegacy) return legacy;
    return general2010;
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
    for (unsigned char c : text) {
        // Unsafe marks sit on the folded (lower-case) letter that the other characters equal.
        if (c >= 0x80 || !safe[c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c]) return std::nullopt;
        appendSortBytes(prefix, (*codes)[c]);
    }
    // The prefix must agree with the key the codec writes, or the tables here are not its tables.
    if (full.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), full.begin())) return std::nullopt;
    return prefix;
}

}  // namespace jet::sql
