#include "jet/expr/value_ops_text.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "util/utf8.h"

namespace jet::sql {

namespace {

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char32_t lowerAscii(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Katakana (ァ..ヶ) onto hiragana (ぁ..ゖ); the rest stays.
char32_t katakanaToHiragana(char32_t c) { return (c >= 0x30A1 && c <= 0x30F6) ? c - 0x60 : c; }

// The folded form of the characters that fill almost all Japanese text, without ICU: ASCII,
// full-width ASCII, hiragana, katakana, common CJK punctuation and the unified ideographs. 0 for a
// character that needs the full normalisation (half-width katakana with its sound marks, accented
// letters, compatibility characters).
char32_t simpleFold(char32_t c) {
    if (c < 0x80) return lowerAscii(c);
    if (c >= 0xFF01 && c <= 0xFF5E) return lowerAscii(c - 0xFF01 + 0x21);  // full-width ASCII
    if (c == 0x3000) return U' ';                                            // ideographic space
    if ((c >= 0x3001 && c <= 0x3035) || (c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) return c;
    if (c >= 0x30A1 && c <= 0x30FE) return katakanaToHiragana(c);
    if (c >= 0x4E00 && c <= 0x9FFF) return c;
    return 0;
}

// Folds without ICU when every character allows it; false when one does not.
bool foldSimple(std::string_view utf8, std::u32string& out) {
    out.clear();
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            out.push_back(lowerAscii(byte));
            ++pos;
            continue;
        }
        char32_t f = simpleFold(qrnl::utf8::next(utf8, pos));
        if (f == 0) return false;
        out.push_back(f);
    }
    return true;
}

std::u32string foldUnicode(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkcFold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    icu::UnicodeString folded;
    if (U_SUCCESS(status)) folded = nfkcFold->normalize(text, status);
    if (U_FAILURE(status)) folded = icu::UnicodeString(text).foldCase();
    std::u32string out;
    out.reserve(folded.length());
    for (int32_t i = 0; i < folded.length();) {
        UChar32 c = folded.char32At(i);
        out.push_back(katakanaToHiragana(static_cast<char32_t>(c)));
        i += U16_LENGTH(c);
    }
    return out;
}

}  // namespace

std::u32string foldText(std::string_view utf8) {
    std::u32string out;
    foldTextInto(utf8, out);
    return out;
}

void foldTextInto(std::string_view utf8, std::u32string& out) {
    if (foldSimple(utf8, out)) return;
    out = foldUnicode(icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))));
}

std::u32string foldChar(char32_t c) {
    if (c < 0x80) return std::u32string(1, lowerAscii(c));
    return foldUnicode(icu::UnicodeString(static_cast<UChar32>(c)));
}

int compareTextFolded(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            char32_t x = lowerAscii(static_cast<unsigned char>(a[i])), y = lowerAscii(static_cast<unsigned char>(b[i]));
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    std::u32string fa = foldText(a), fb = foldText(b);
    return fa.compare(fb) < 0 ? -1 : (fa == fb ? 0 : 1);
}

}  // namespace jet::sql
