#include "jet/index/japanese_kanji_weights.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "util/cp932.h"

namespace jet::index {

namespace {

// Kanji followed in the order by one, two or three compatibility forms: the CJK compatibility
// ideographs U+F900-U+FA0C, the parenthesized and circled ideographs, the ideographic annotation
// marks and ㍿, each after the kanji it decomposes to, except that ㊩ goes with 醫, ㈻ and ㊫ with
// 學, ㊢ with 寫, ㈸ and ㊘ with 勞, 兀 (U+FA0C) with 兀, and the forms U+F929 and U+F92C with no
// kanji of JIS X 0208. The forms of 平 昭 大 明 and 隆 are not counted: the era-name squares sort
// before all kanji, and 隆's form elsewhere. Every one of these rules changes the weights of the
// kanji seen in keys Access wrote; with all of them, every such weight comes out exact.
constexpr std::u32string_view kOneForm =
    U"綾易異印咽右乙廓笠滑句串栗契見呼更甲行降項左塞祭鷺索殺刺至自鹿識車若宗拾什省人正切代宅拓諾辰"
    U"丹男地茶注丁沈泥適溺天度怒糖洞匿奈尿年念捻撚泌秘菱紐不復丙便暴北夜柳優葉羅螺裸雷洛落酪卵嵐欄"
    U"濫藍蘭利吏履李梨理痢裏裡里離陸律立掠略劉流溜琉留硫粒龍旅虜了亮僚凌寮料梁療稜糧良諒遼量陵領力"
    U"倫林淋燐臨輪隣鱗麟累類令例冷嶺怜玲鈴零麗列劣烈裂廉憐漣煉簾練聯蓮連呂魯櫓賂路露廊弄浪漏牢狼老"
    U"聾肋論亂來兀兩凉勵參吝喇囹壘壟寫崙廬惡慄罹懶戀戮拏拉數暈樓淪濾炙烙燎爐爛獵珞瑩癩盧礪碌磊祿禮"
    U"籠縷羚聆臘蓼藺蘆蘿襤讀豈賈輦輻轢邏醫醴閭阮陋隸靈勒駱驪鸞黎凜";
constexpr std::u32string_view kTwoForms = U"下火監企休協九月五財資七社十祝女上水中土特日寧八名木有率學龜";
constexpr std::u32string_view kThreeForms = U"一株金三四二六勞樂";

// JIS X 0208 kanji: rows 16-47 (level 1, row 47 ends at cell 51) and 48-84 (level 2).
constexpr int kFirstKanjiRow = 16, kLastKanjiRow = 84;
constexpr int kLastLevel1Row = 47, kLastLevel1Cell = 51, kLastCell = 94, kLastRowLastCell = 6;
// 椒 (row 60, cell 5) is the highest kanji seen in a key Access wrote. Below it the rule is pinned
// by the weights on both sides; above it a weight would rest on the rule alone, and a wrong guess
// would be a wrong key in the user's index, so those kanji are refused until a file shows them.
constexpr int kLastSeenRow = 60, kLastSeenCell = 5;

// 亜, the first kanji, weighs 81 08; second bytes run 02-FF (00 and 01 end key sections).
constexpr unsigned kFirstKanjiSlot = 6;
constexpr unsigned kFirstLead = 0x81, kFirstTrail = 0x02, kSlotsPerLead = 254;

// The place of a JIS X 0208 kanji in JIS order (亜 = 0), read from its code page 932 code.
std::optional<unsigned> jisRank(char32_t c) {
    const int code = qrnl::cp932::charCode(c);
    if (code >= 0) return std::nullopt;  // not a double-byte character
    const unsigned lead = (unsigned(code) >> 8) & 0xFF, trail = unsigned(code) & 0xFF;
    int row;
    if (lead >= 0x81 && lead <= 0x9F) row = int(lead - 0x81) * 2 + 1;
    else if (lead >= 0xE0 && lead <= 0xEF) row = int(lead - 0xC1) * 2 + 1;
    else return std::nullopt;
    int cell;
    if (trail >= 0x9F && trail <= 0xFC) {
        ++row;
        cell = int(trail) - 0x9E;
    } else if (trail >= 0x40 && trail <= 0x9E && trail != 0x7F) {
        cell = int(trail) - 0x3F - (trail > 0x7F ? 1 : 0);
    } else {
        return std::nullopt;
    }
    if (row < kFirstKanjiRow || row > kLastKanjiRow) return std::nullopt;
    if (row == kLastLevel1Row && cell > kLastLevel1Cell) return std::nullopt;
    if (row == kLastKanjiRow && cell > kLastRowLastCell) return std::nullopt;
    if (row > kLastSeenRow || (row == kLastSeenRow && cell > kLastSeenCell)) return std::nullopt;
    unsigned rank = unsigned(row - kFirstKanjiRow) * kLastCell + unsigned(cell - 1);
    if (row > kLastLevel1Row) rank -= kLastCell - kLastLevel1Cell;
    return rank;
}

// (rank of a kanji with compatibility forms, forms up to and including its own), by rank.
std::vector<std::pair<unsigned, unsigned>> buildFormCounts() {
    std::vector<std::pair<unsigned, unsigned>> counts;
    const std::pair<std::u32string_view, unsigned> groups[] = {{kOneForm, 1}, {kTwoForms, 2}, {kThreeForms, 3}};
    for (const auto& [kanji, forms] : groups)
        for (char32_t c : kanji)
            if (auto rank = jisRank(c)) counts.emplace_back(*rank, forms);
    std::sort(counts.begin(), counts.end());
    unsigned total = 0;
    for (auto& entry : counts) entry.second = total += entry.second;
    return counts;
}

unsigned formsBefore(unsigned rank) {
    static const std::vector<std::pair<unsigned, unsigned>> counts = buildFormCounts();
    auto it = std::lower_bound(counts.begin(), counts.end(), std::make_pair(rank, 0u));
    return it == counts.begin() ? 0 : std::prev(it)->second;
}

}  // namespace

std::optional<uint16_t> japaneseKanjiWeight(char32_t c) {
    const auto rank = jisRank(c);
    if (!rank) return std::nullopt;
    const unsigned slot = kFirstKanjiSlot + *rank + formsBefore(*rank);
    return uint16_t((kFirstLead + slot / kSlotsPerLead) << 8 | (kFirstTrail + slot % kSlotsPerLead));
}

}  // namespace jet::index
