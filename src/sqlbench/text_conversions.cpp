#include "sqlbench/text_conversions.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace quarnel {

namespace {

// The filters keep each conversion to the characters a Japanese desktop changes: the kana
// conversions leave the width of half-width katakana alone, keep the long-vowel mark "ー"
// (which the plain ICU rule would spell out as a vowel) and keep "ヵ" and "ヶ", which are
// counters in Japanese text rather than small kana.
const char16_t* transliteratorId(TextConversion conversion) {
    switch (conversion) {
    case TextConversion::Wide: return u"Halfwidth-Fullwidth";
    case TextConversion::Narrow: return u"Fullwidth-Halfwidth";
    case TextConversion::Katakana: return u"[\u3041-\u3096\u309D\u309E] Hiragana-Katakana";
    case TextConversion::Hiragana: return u"[\u30A1-\u30F4\u30FD\u30FE] Katakana-Hiragana";
    default: return nullptr;
    }
}

// Built once per conversion: building a transliterator costs far more than running it. The
// screens call this on the user-interface thread only.
icu::Transliterator* transliterator(TextConversion conversion) {
    static std::unique_ptr<icu::Transliterator> cache[4];
    auto& slot = cache[static_cast<int>(conversion)];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Transliterator::createInstance(icu::UnicodeString(transliteratorId(conversion)),
                                                       UTRANS_FORWARD, status));
        if (U_FAILURE(status)) slot.reset();
    }
    return slot.get();
}

}  // namespace

QString F_ConvertText(const QString& text, TextConversion conversion) {
    switch (conversion) {
    case TextConversion::Upper: return text.toUpper();
    case TextConversion::Lower: return text.toLower();
    default: break;
    }
    icu::Transliterator* t = transliterator(conversion);
    if (!t) return text;  // ICU without its transliteration data: leave the text as it is
    icu::UnicodeString s(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    t->transliterate(s);
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

}  // namespace quarnel
