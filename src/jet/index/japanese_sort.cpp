#include "jet/index/japanese_sort.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "jet/index/japanese_kanji_weights.h"
#include "jet/index/text_sort_codes.h"
#include "util/utf8.h"

namespace jet::index {

namespace {

constexpr size_t kMaxIndexedChars = 255;
// A value with more kana than this has a longer kana section than any key seen from Access.
constexpr size_t kMaxKanaPositions = 14;

constexpr uint8_t kSectionEnd = 0x01;
constexpr uint8_t kKanaSectionEnd = 0xFF;
constexpr uint8_t kLongVowelSectionEnd = 0x02;
constexpr uint8_t kEndOfText = 0x00;
constexpr uint8_t kKanaLead = 0x7F;
constexpr uint8_t kUnprintableMarker = 0x06;

// Codes of the mark section, one per character position.
constexpr uint8_t kPlainMark = 0x02;
constexpr uint8_t kVoicedMark = 0x03;      // が
constexpr uint8_t kSemiVoicedMark = 0x04;  // ぱ
constexpr uint8_t kRepeatMark = 0x05;      // 々

// Two-bit codes of the kana sections.
constexpr uint8_t kFullSizeKana = 3, kSmallKana = 2;
constexpr uint8_t kOrdinaryKana = 1, kLongVowel = 3;

Error cannotEncode(const std::string& why) {
    return Error(err::NotSupported, "インデックス キーを作成できません (日本語の並べ替え順序): " + why);
}

// The character as the user typed it (unless it is a control character) and its code point.
std::string describe(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    if (c < 0x20 || c == 0x7F) return buf;
    std::string out = "「";
    qrnl::utf8::append(out, c);
    return out + "」(" + buf + ")";
}

struct KanaCode {
    uint8_t weight = 0;  // 0: not known
    uint8_t vowel = 0;   // 0-4 (あいうえお), kNoVowel for ん
    uint8_t voicing = 0; // 0, 1 (゛) or 2 (゜)
    bool small = false;
};
constexpr uint8_t kNoVowel = 0xFF;

// Hiragana U+3041-U+3093; katakana U+30A1-U+30F3 share it. The rows of the syllabary are eight
// weights apart, the vowels of a row follow one another.
constexpr KanaCode kHiragana[] = {
    {0x02, 0, 0, true},  // ぁ
    {0x02, 0, 0, false},  // あ
    {0x03, 1, 0, true},  // ぃ
    {0x03, 1, 0, false},  // い
    {0x04, 2, 0, true},  // ぅ
    {0x04, 2, 0, false},  // う
    {0x05, 3, 0, true},  // ぇ
    {0x05, 3, 0, false},  // え
    {0x06, 4, 0, true},  // ぉ
    {0x06, 4, 0, false},  // お
    {0x0A, 0, 0, false},  // か
    {0x0A, 0, 1, false},  // が
    {0x0B, 1, 0, false},  // き
    {0x0B, 1, 1, false},  // ぎ
    {0x0C, 2, 0, false},  // く
    {0x0C, 2, 1, false},  // ぐ
    {0x0D, 3, 0, false},  // け
    {0x0D, 3, 1, false},  // げ
    {0x0E, 4, 0, false},  // こ
    {0x0E, 4, 1, false},  // ご
    {0x12, 0, 0, false},  // さ
    {0x12, 0, 1, false},  // ざ
    {0x13, 1, 0, false},  // し
    {0x13, 1, 1, false},  // じ
    {0x14, 2, 0, false},  // す
    {0x14, 2, 1, false},  // ず
    {0x15, 3, 0, false},  // せ
    {0x15, 3, 1, false},  // ぜ
    {0x16, 4, 0, false},  // そ
    {0x16, 4, 1, false},  // ぞ
    {0x1A, 0, 0, false},  // た
    {0x1A, 0, 1, false},  // だ
    {0x1B, 1, 0, false},  // ち
    {0x1B, 1, 1, false},  // ぢ
    {0x1C, 2, 0, true},  // っ
    {0x1C, 2, 0, false},  // つ
    {0x1C, 2, 1, false},  // づ
    {0x1D, 3, 0, false},  // て
    {0x1D, 3, 1, false},  // で
    {0x1E, 4, 0, false},  // と
    {0x1E, 4, 1, false},  // ど
    {0x22, 0, 0, false},  // な
    {0x23, 1, 0, false},  // に
    {0x24, 2, 0, false},  // ぬ
    {0x25, 3, 0, false},  // ね
    {0x26, 4, 0, false},  // の
    {0x2A, 0, 0, false},  // は
    {0x2A, 0, 1, false},  // ば
    {0x2A, 0, 2, false},  // ぱ
    {0x2B, 1, 0, false},  // ひ
    {0x2B, 1, 1, false},  // び
    {0x2B, 1, 2, false},  // ぴ
    {0x2C, 2, 0, false},  // ふ
    {0x2C, 2, 1, false},  // ぶ
    {0x2C, 2, 2, false},  // ぷ
    {0x2D, 3, 0, false},  // へ
    {0x2D, 3, 1, false},  // べ
    {0x2D, 3, 2, false},  // ぺ
    {0x2E, 4, 0, false},  // ほ
    {0x2E, 4, 1, false},  // ぼ
    {0x2E, 4, 2, false},  // ぽ
    {0x32, 0, 0, false},  // ま
    {0x33, 1, 0, false},  // み
    {0x34, 2, 0, false},  // む
    {0x35, 3, 0, false},  // め
    {0x36, 4, 0, false},  // も
    {0x3A, 0, 0, true},  // ゃ
    {0x3A, 0, 0, false},  // や
    {0x3C, 2, 0, true},  // ゅ
    {0x3C, 2, 0, false},  // ゆ
    {0x3E, 4, 0, true},  // ょ
    {0x3E, 4, 0, false},  // よ
    {0x42, 0, 0, false},  // ら
    {0x43, 1, 0, false},  // り
    {0x44, 2, 0, false},  // る
    {0x45, 3, 0, false},  // れ
    {0x46, 4, 0, false},  // ろ
    {},  // ゎ (key never seen)
    {0x4A, 0, 0, false},  // わ
    {},  // ゐ (key never seen)
    {},  // ゑ (key never seen)
    {0x4E, 4, 0, false},  // を
    {0x80, kNoVowel, 0, false},  // ん
};
constexpr char32_t kFirstHiragana = 0x3041;
constexpr char32_t kKatakanaOffset = 0x60;

// Half-width katakana U+FF66-U+FF9D as their full-width forms.
constexpr char16_t kHalfWidthKatakana[] = {
    0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3,
    0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1,
    0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6,
    0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8,
    0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3,
};
constexpr char32_t kFirstHalfWidthKatakana = 0xFF66;
constexpr char32_t kHalfWidthVoiced = 0xFF9E, kHalfWidthSemiVoiced = 0xFF9F;
constexpr char32_t kLongVowelMark = 0x30FC, kHalfWidthLongVowelMark = 0xFF70;
constexpr char32_t kIterationMark = 0x3005;
constexpr char32_t kSmallKe = 0x30F6;  // ヶ as in 茅ヶ崎

std::optional<KanaCode> kanaCode(char32_t c) {
    if (c >= kFirstHalfWidthKatakana && c < kFirstHalfWidthKatakana + std::size(kHalfWidthKatakana))
        c = kHalfWidthKatakana[c - kFirstHalfWidthKatakana];
    if (c == kSmallKe) return KanaCode{0x0D, 3, 0, true};
    if (c >= 0x30A1 && c <= 0x30F3) c -= kKatakanaOffset;
    if (c < kFirstHiragana || c >= kFirstHiragana + std::size(kHiragana)) return std::nullopt;
    KanaCode code = kHiragana[c - kFirstHiragana];
    if (code.weight == 0) return std::nullopt;
    return code;
}

// Symbols (other than ASCII) whose sort bytes are known.
struct SymbolCode {
    char32_t character;
    uint8_t bytes[2];
};
constexpr SymbolCode kSymbols[] = {
    {0x3001, {0x1B, 0x03}},  // 、
    {0x30FB, {0x34, 0xB2}},  // ・
};

// Packs two-bit codes three to a byte behind a 10 prefix; trailing default codes are left out.
Bytes packTwoBitCodes(std::vector<uint8_t> codes, uint8_t defaultCode) {
    while (!codes.empty() && codes.back() == defaultCode) codes.pop_back();
    Bytes out;
    for (size_t i = 0; i < codes.size(); i += 3) {
        uint8_t byte = 0b10;
        for (size_t j = i; j < i + 3; ++j) byte = uint8_t(byte << 2 | (j < codes.size() ? codes[j] : 0));
        out.push_back(byte);
    }
    return out;
}

// An index key refuses what no file has shown; a comparison key (for SQL, never stored) places
// such a character after every known one, by code point, and lets any number of kana count.
enum class KeyPurpose { Index, Comparison };

class KeyBuilder {
public:
    KeyBuilder(Bytes& key, KeyPurpose purpose, CharFold fold = nullptr)
        : key_(key), fold_(fold), comparing_(purpose == KeyPurpose::Comparison) {}

    Status add(char32_t c, char32_t following) {
        consumedFollowing_ = false;
        if (c < 0x80) return addAscii(c);
        if (c == kLongVowelMark || c == kHalfWidthLongVowelMark) return addLongVowel(c);
        if (c == kIterationMark) return addRepeat();
        if (auto kana = kanaCode(c)) return addKana(c, *kana, following);
        if (auto weight = japaneseKanjiWeight(c)) {
            const uint8_t bytes[] = {uint8_t(*weight >> 8), uint8_t(*weight)};
            addSortBytes(bytes, kPlainMark);
            lastKanji_ = *weight;
            return Status::ok();
        }
        for (const auto& s : kSymbols)
            if (s.character == c) {
                addSortBytes(s.bytes, kPlainMark);
                return Status::ok();
            }
        return unknown(c, "文字 " + describe(c) + " の並べ替えコードは未確認です");
    }

    // Whether the next character was taken into the previous one (a half-width voiced mark).
    bool consumedFollowing() const { return consumedFollowing_; }

    Status finish() {
        if (kanaSmall_.size() > kMaxKanaPositions && !comparing_) return cannotEncode("かなが多すぎます");
        key_.push_back(kSectionEnd);
        while (!marks_.empty() && marks_.back() == kPlainMark) marks_.pop_back();
        key_.insert(key_.end(), marks_.begin(), marks_.end());
        if (!kanaSmall_.empty()) {
            key_.insert(key_.end(), {kSectionEnd, kSectionEnd});
            append(packTwoBitCodes(kanaSmall_, kFullSizeKana));
            key_.push_back(kKanaSectionEnd);
            append(packTwoBitCodes(kanaLong_, kOrdinaryKana));
            key_.push_back(kLongVowelSectionEnd);
            const Bytes kanaCount((kanaSmall_.size() + 6) / 7, 0x80);
            append(kanaCount);
            key_.push_back(kKanaSectionEnd);
            append(kanaCount);
            if (!unprintables_.empty()) key_.insert(key_.end(), {kKanaSectionEnd, kSectionEnd});
        } else if (!unprintables_.empty()) {
            key_.insert(key_.end(), {kSectionEnd, kSectionEnd, kSectionEnd});
        }
        append(unprintables_);
        key_.push_back(kEndOfText);
        return Status::ok();
    }

private:
    void append(const Bytes& bytes) { key_.insert(key_.end(), bytes.begin(), bytes.end()); }

    // A character (or a use of one) whose key no file has shown. Compared, it stands for what it
    // folds to (full-width Ａ for a, ヰ for ゐ) where that differs, else it goes after the known ones.
    Status unknown(char32_t c, const std::string& why) {
        if (!comparing_) return cannotEncode(why);
        if (fold_ && !folding_) {
            const std::u32string folded = fold_(c);
            if (folded != std::u32string(1, c)) {
                folding_ = true;
                for (char32_t f : folded) (void)add(f, 0);
                folding_ = false;
                return Status::ok();
            }
        }
        Bytes bytes;
        appendUnplacedSortBytes(bytes, c);
        addSortBytes(bytes, kPlainMark);
        return Status::ok();
    }

    void addSortBytes(std::span<const uint8_t> bytes, uint8_t mark) {
        key_.insert(key_.end(), bytes.begin(), bytes.end());
        marks_.push_back(mark);
        lastKana_.reset();
        lastKanji_.reset();
    }

    Status addAscii(char32_t c) {
        const CharSortCode& code = kGeneralLegacyCodes[c];
        switch (code.cls) {
        case CharClass::Ignored:
            return Status::ok();
        case CharClass::Simple:
        case CharClass::Significant:
            addSortBytes(std::span(code.bytes.data(), code.length), kPlainMark);
            return Status::ok();
        case CharClass::Unprintable: {
            if (c != U'-' && c != 0x03 && !comparing_) break;  // the only ones seen in these keys
            const unsigned marker = (7 + 4 * unsigned(marks_.size())) | 0x8000;
            unprintables_.insert(unprintables_.end(),
                                 {uint8_t(marker >> 8), uint8_t(marker), kUnprintableMarker, code.extra});
            return Status::ok();
        }
        case CharClass::International:
        case CharClass::AccentOnly:
        case CharClass::Kana:
            break;
        }
        return unknown(c, "文字 " + describe(c) + " の並べ替えコードは未確認です");
    }

    Status addKana(char32_t c, KanaCode kana, char32_t following) {
        const bool halfWidth = c >= kFirstHalfWidthKatakana;
        if (halfWidth && (following == kHalfWidthVoiced || following == kHalfWidthSemiVoiced)) {
            const uint8_t voicing = following == kHalfWidthVoiced ? 1 : 2;
            if (takesVoicing(kana, voicing)) {
                kana.voicing = voicing;
                consumedFollowing_ = true;
            } else if (!comparing_) {
                return cannotEncode("濁点の付いた文字 " + describe(c) + " は未確認です");
            }
        }
        const uint8_t mark = kana.voicing == 1 ? kVoicedMark : kana.voicing == 2 ? kSemiVoicedMark : kPlainMark;
        const uint8_t bytes[] = {kKanaLead, kana.weight};
        addSortBytes(bytes, mark);
        kanaSmall_.push_back(kana.small ? kSmallKana : kFullSizeKana);
        kanaLong_.push_back(kOrdinaryKana);
        lastKana_ = kana;
        return Status::ok();
    }

    // ゛ goes with the か, さ, た and は rows, ゜ with the は row only.
    static bool takesVoicing(const KanaCode& kana, uint8_t voicing) {
        if (kana.small || kana.voicing != 0) return false;
        const uint8_t row = kana.weight & 0xF8;
        if (voicing == 2) return row == 0x28;
        return row == 0x08 || row == 0x10 || row == 0x18 || row == 0x28;
    }

    // The long-vowel mark sorts as the vowel of the kana before it.
    Status addLongVowel(char32_t c) {
        if (!lastKana_ || lastKana_->vowel == kNoVowel)
            return unknown(c, "長音記号 " + describe(c) + " の前にかながありません");
        const KanaCode before = *lastKana_;
        const uint8_t bytes[] = {kKanaLead, uint8_t(0x02 + before.vowel)};
        addSortBytes(bytes, kPlainMark);
        kanaSmall_.push_back(before.small ? kSmallKana : kFullSizeKana);
        kanaLong_.push_back(kLongVowel);
        lastKana_ = before;
        return Status::ok();
    }

    // 々 sorts as the kanji before it.
    Status addRepeat() {
        if (!lastKanji_) return unknown(kIterationMark, "々 の前に漢字がありません");
        const uint16_t weight = *lastKanji_;
        const uint8_t bytes[] = {uint8_t(weight >> 8), uint8_t(weight)};
        addSortBytes(bytes, kRepeatMark);
        lastKanji_ = weight;
        return Status::ok();
    }

    Bytes& key_;
    Bytes marks_;                     // one per character position
    std::vector<uint8_t> kanaSmall_;  // one per kana position
    std::vector<uint8_t> kanaLong_;   // one per kana position
    Bytes unprintables_;
    std::optional<KanaCode> lastKana_;
    std::optional<uint16_t> lastKanji_;
    bool consumedFollowing_ = false;
    CharFold fold_;
    bool comparing_;
    bool folding_ = false;
};

}  // namespace

namespace {

Status appendKey(Bytes& key, std::string_view utf8, KeyPurpose purpose, CharFold fold = nullptr) {
    const bool index = purpose == KeyPurpose::Index;
    std::vector<char32_t> chars;
    for (size_t pos = 0; pos < utf8.size();) chars.push_back(qrnl::utf8::next(utf8, pos));
    while (index && !chars.empty() && chars.back() == U' ') chars.pop_back();
    if (index && chars.size() > kMaxIndexedChars) return cannotEncode("値が長すぎます");

    const size_t start = key.size();
    KeyBuilder builder(key, purpose, fold);
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t following = i + 1 < chars.size() ? chars[i + 1] : 0;
        Status s = builder.add(chars[i], following);
        if (s && builder.consumedFollowing()) ++i;
        if (!s) {
            key.resize(start);
            return s;
        }
    }
    if (Status s = builder.finish(); !s) {
        key.resize(start);
        return s;
    }
    return Status::ok();
}

}  // namespace

Status appendJapaneseTextKey(Bytes& key, std::string_view utf8, bool ascending) {
    if (!ascending) return cannotEncode("降順のインデックスは未確認です");
    return appendKey(key, utf8, KeyPurpose::Index);
}

void appendJapaneseComparisonKey(Bytes& key, std::string_view utf8, CharFold fold) {
    (void)appendKey(key, utf8, KeyPurpose::Comparison, fold);
}

}  // namespace jet::index
