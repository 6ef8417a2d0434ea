#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "index_fixture.h"
#include "jet/index/index_cursor.h"
#include "jet/index/index_keys.h"
#include "jet/index/japanese_kanji_weights.h"
#include "jet/index/japanese_sort.h"
#include "jet/index/pager_page_source.h"
#include "jet/catalog/database.h"
#include "util/cp932.h"
#include "util/utf8.h"

using namespace jet;

namespace {

constexpr uint16_t kJapaneseLcid = 1041;

std::string hex(const Bytes& bytes) {
    std::string out;
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

Bytes fromHex(const std::string& text) {
    Bytes out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

bool isJapaneseText(const index::KeyColumn& c) {
    return (c.type == ColumnType::Text || c.type == ColumnType::Memo) && c.lcid == kJapaneseLcid;
}

std::string describe(const index::IndexKeyLayout& layout, const std::vector<Value>& row) {
    std::string out;
    for (int p : layout.positions) {
        const Value& v = row[size_t(p)];
        out += v.kind() == ValueKind::Text ? v.asText() : v.isNull() ? std::string("<Null>") : std::string("<value>");
        out += " | ";
    }
    return out;
}

Bytes keyOf(const std::string& value) {
    Bytes key;
    Status s = index::appendJapaneseTextKey(key, value, true);
    EXPECT_TRUE(s) << value << ": " << (s ? "" : s.error().description);
    return key;
}

}  // namespace

// Every entry of every index over a Japanese-sorted text column, re-encoded from its row: a key
// we make must equal the one Access wrote; values with characters we do not know are refused.
TEST(JapaneseSortKeys, ReencodeEveryIndexEntryOfTheJapaneseFiles) {
    SKIP_WITHOUT_TESTDATA();
    uint64_t compared = 0, refused = 0;
    for (const auto& name : index_test::allDatabases()) {
        if (name.find("big/") == 0) continue;
        auto db = Database::open(index_test::mdbPath(name).string(), name.find("password") != std::string::npos ? "password" : "");
        if (!db.isOk()) continue;  // other tests report files that do not open
        if ((*db)->format().version != JetVersion::Jet4) continue;
        index::PagerPageSource source((*db)->pager(), JetVersion::Jet4);
        for (const CatalogEntry* t : (*db)->catalog().tables(true)) {
            auto def = (*db)->tableDefAt(t->tdefPage(), t->name);
            ASSERT_TRUE(def.isOk()) << name << " " << t->name;
            for (const RealIndex& real : def->realIndexes) {
                auto layout = index::keyLayoutFor(*def, real, JetVersion::Jet4);
                ASSERT_TRUE(layout.isOk()) << name << " " << t->name;
                bool japanese = false;
                for (const auto& c : layout->columns) {
                    japanese |= isJapaneseText(c);
                    if (isJapaneseText(c) && c.ascending) {
                        EXPECT_EQ(c.sortOrder, index::TextSortOrder::Japanese);
                    }
                }
                if (!japanese) continue;
                index::IndexCursor cursor(source, real.firstPage);
                for (bool on = cursor.first(); on; on = cursor.next()) {
                    const index::IndexEntry& entry = cursor.entry();
                    auto row = (*db)->readRow(*def, RowLocation{entry.row.page, entry.row.row});
                    ASSERT_TRUE(row.isOk()) << name << " " << t->name << ": " << row.error().description;
                    auto key = index::keyForRow(*layout, *row);
                    if (key.isOk()) {
                        ++compared;
                        EXPECT_EQ(hex(*key), hex(entry.key)) << name << " " << t->name << " #" << real.number << ": "
                                                             << describe(*layout, *row);
                    } else {
                        EXPECT_EQ(key.error().number, err::NotSupported) << key.error().description;
                        ++refused;
                    }
                }
                ASSERT_TRUE(cursor.status().isOk()) << name << " " << t->name << ": " << cursor.status().error().description;
            }
        }
    }
    std::cout << compared << " keys re-encoded, " << refused << " refused\n";
    EXPECT_GT(compared, 0u) << "no index over a Japanese-sorted text column was found";
}

// Keys as Access wrote them, one per rule: kana rows and vowels, voiced marks, small kana, the
// long-vowel mark, half-width katakana, the iteration mark, kanji, and hyphens after kana.
TEST(JapaneseSortKeys, KnownKeys) {
    const struct {
        const char* value;
        const char* key;
    } cases[] = {
        {"(011)272-01XX", "14363838163a443a36387575010101018027068200"},
        {"からんころん", "7f0a7f427f807f0e7f467f80010101ff0280ff8000"},
        {"かにのあし", "7f0a7f237f267f027f13010101ff0280ff8000"},
        {"ナイトワイン", "7f227f037f1e7f4a7f037f80010101ff0280ff8000"},
        {"パルメザンチーズ", "7f2a7f447f357f127f807f1b7f037f140104020203020202030101ff9595b0028080ff808000"},
        {"じゃがチップス", "7f137f3a7f0a7f1b7f1c7f2c7f14010302030202040101bbb8ff0280ff8000"},
        {"コーヒービター", "7f0e7f067f2b7f037f2b7f1a7f020102020202030101ff9db5b00280ff8000"},
        {"Northwind ｶｽﾀﾑ ﾒﾆｭｰ ﾊﾞｰ",
         "6264696d577359624f077f0a7f147f1a7f34077f357f237f3c7f04077f2a7f0201020202020202020202020202020202020202"
         "0202030101bfbfa8ff95959db0028080ff808000"},
        {"ストロベリーチョコブロック",
         "7f147f1e7f467f2d7f437f037f1b7f3e7f0e7f2c7f467f1c7f0c01020202030202020202030101bfbfbbbeff9597028080ff808000"},
        {"寿々木商店株式会社 ", "861b861b8c31868f8954828885cb822485f001020500"},
        {"ポム・ド・テール", "7f2e7f3434b27f1e34b27f1d7f057f4401040202030101ff959c0280ff8000"},
        {"茅ヶ崎市西久保 1592-X", "82947f0d853a858c876c83308b72073840483a75010101a0ff0280ff80ff018037068200"},
        {"一休ミート", "815683327f337f037f1e010101ff9c0280ff8000"},
        {"三友", "85618c610100"},
        {"平均価格を超える商品", "8b53838c81f0825c7f4e88ec7f057f44868f8afb010101ff0280ff8000"},
        {"\x03" "DirData", "4f59694f4a6d4a010101018007060500"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(keyOf(c.value)), hex(fromHex(c.key))) << c.value;
}

// Characters whose keys no file has shown, and forms whose keys are not known, are refused
// without leaving bytes behind.
TEST(JapaneseSortKeys, RefusesWhatIsNotKnown) {
    const char* cases[] = {
        "ゐ",        // kana never seen in a key
        "ヴィ",      // voiced ウ
        "ゝ",        // kana iteration mark
        "ＡＢＣ",    // full-width letters
        "１２",      // full-width digits
        "髙",        // kanji of the IBM extensions, outside JIS X 0208
        "﨑",        // likewise
        "\xF0\xA0\xAE\xB7",  // 𠮷, outside the basic plane
        "仝",        // among the symbols of JIS X 0208, not its kanji
        "ーあ",      // long-vowel mark with no kana before it
        "んー",      // long-vowel mark after ん
        "々",        // iteration mark with no kanji before it
        "ｱﾟ",        // semi-voiced mark on a kana that takes none
        "café",      // accented Latin letter
        "it's",      // apostrophe
        "あいうえおかきくけこさしすせそ",  // more kana than any key seen
    };
    for (const char* value : cases) {
        Bytes key{0xAA};
        Status s = index::appendJapaneseTextKey(key, value, true);
        ASSERT_FALSE(s) << value;
        EXPECT_EQ(s.error().number, err::NotSupported) << value;
        EXPECT_EQ(key, Bytes{0xAA}) << value;
    }
    Bytes key;
    EXPECT_FALSE(index::appendJapaneseTextKey(key, "あ", false)) << "descending keys are not known";
}

// Weights of kanji as Access wrote them, picked where the rule has something to say: right after
// the compatibility forms it leaves room for (綾's form before 安; ㆒ ㈠ ㊀ after 一; ㈱ ㊑ ㍿
// after 株; ㊎ ㈮ 金 after 金), where the second byte wraps past 00 and 01 (歌, 花), after the
// era-name kanji whose forms sort elsewhere (昭 before 松), at the end of level 1 (話) and in
// level 2 (椒).
TEST(JapaneseSortKeys, KanjiWeightsSeenInTheFiles) {
    const struct {
        const char* kanji;
        uint16_t weight;
    } cases[] = {
        {"愛", 0x810D}, {"安", 0x812A}, {"一", 0x8156}, {"稲", 0x815D}, {"歌", 0x81FD}, {"花", 0x8209},
        {"株", 0x8288}, {"茅", 0x8294}, {"金", 0x839D}, {"区", 0x83A9}, {"松", 0x86A7}, {"話", 0x8DAC},
        {"椒", 0x9251},
    };
    for (const auto& c : cases) {
        size_t pos = 0;
        auto weight = index::japaneseKanjiWeight(qrnl::utf8::next(c.kanji, pos));
        ASSERT_TRUE(weight) << c.kanji;
        EXPECT_EQ(*weight, c.weight) << c.kanji;
    }
}

// Every kanji of JIS X 0208 up to 椒, the highest one Access was seen to write, has a weight; the
// weights rise in JIS order, and none uses the second bytes 00 and 01 that end the sections of a
// key. The kanji after it are refused.
TEST(JapaneseSortKeys, EveryJisKanjiUpToTheLastSeenHasARisingWeight) {
    unsigned kanji = 0;
    uint16_t previous = 0;
    for (unsigned code = 0x889F; code <= 0xEAA4; ++code) {
        const unsigned lead = code >> 8, trail = code & 0xFF;
        if ((lead > 0x9F && lead < 0xE0) || trail < 0x40 || trail == 0x7F || trail > 0xFC) continue;
        const std::string utf8 = qrnl::cp932::decode(std::string{char(lead), char(trail)});
        size_t pos = 0;
        const char32_t c = qrnl::utf8::next(utf8, pos);
        if (c < 0x4E00 || c == 0xFFFD) continue;  // the unassigned end of level 1
        ++kanji;
        auto weight = index::japaneseKanjiWeight(c);
        if (code > 0x9EA3) {  // after 椒
            EXPECT_FALSE(weight) << utf8;
            continue;
        }
        ASSERT_TRUE(weight) << utf8;
        EXPECT_GT(*weight, previous) << utf8;
        EXPECT_GE(*weight & 0xFF, 0x02) << utf8;
        previous = *weight;
    }
    EXPECT_EQ(kanji, 6355u);
}
