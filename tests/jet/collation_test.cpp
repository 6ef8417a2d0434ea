// Text compares in SQL as the database's sort order sorts it.
#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <string>

#include "jet/catalog/text_collation.h"
#include "jet/expr/value_ops.h"
#include "jet/expr/value_ops_text.h"
#include "jet/index/collation_key.h"
#include "jet/index/japanese_sort.h"
#include "jet/index/text_key.h"
#include "sql_query_fixture.h"

using namespace jet;

namespace {

constexpr uint16_t kGeneral = 1033, kJapanese = 1041;

std::unique_ptr<const sql::Collation> generalJet3() { return collationForSortOrder(JetVersion::Jet3, kGeneral, 0); }
std::unique_ptr<const sql::Collation> generalLegacy() { return collationForSortOrder(JetVersion::Jet4, kGeneral, 0); }
std::unique_ptr<const sql::Collation> general2010() { return collationForSortOrder(JetVersion::Jet4, kGeneral, 1); }
std::unique_ptr<const sql::Collation> japanese() { return collationForSortOrder(JetVersion::Jet4, kJapanese, 0); }

std::string outcome(const sql::Collation& collation, const char* a, const char* b) {
    sql::CollationScope scope(&collation);
    const int c = *sql::compare(Value::text(a), Value::text(b));
    return c < 0 ? "<" : c > 0 ? ">" : "=";
}

}  // namespace

TEST(Collation, ComparesAsTheSortOrderSorts) {
    auto jet3 = generalJet3(), legacy = generalLegacy(), v2010 = general2010(), jp = japanese();
    const struct {
        const sql::Collation* collation;
        const char *a, *b, *expected;
    } cases[] = {
        {legacy.get(), "Tokyo", "TOKYO", "="},     // case never counts
        {legacy.get(), "résumé", "resume", ">"},   // accents tell apart, after the letters
        {legacy.get(), "áa", "ab", "<"},           // ... so the letters decide first
        {legacy.get(), "co-op", "coop", ">"},      // a hyphen only breaks the tie
        {legacy.get(), "co-op", "cop", "<"},
        {legacy.get(), "Tōkyō", "Tokyo", ">"},
        {legacy.get(), "Tōkyō", "tokz", "<"},
        {legacy.get(), "abc", "abc ", "<"},        // trailing blanks count in SQL
        {legacy.get(), "9", "A", "<"},
        {legacy.get(), "straße", "strasse", "="},  // one letter sorting as two
        {legacy.get(), "straße", "strast", "<"},
        {v2010.get(), "Äpfel", "apfel", ">"},
        {v2010.get(), "ÄPFEL", "äpfel", "="},
        {jet3.get(), "Müller", "MÜLLER", "="},
        {jet3.get(), "Müller", "Mueller", ">"},
        {jet3.get(), "Ω", "ω", "="},  // outside the code page: folded, then after what it places
        {jet3.get(), "Ω", "z", ">"},
        {jp.get(), "みかん", "ミカン", "="},       // kana type and width never count
        {jp.get(), "みかん", "ﾐｶﾝ", "="},
        {jp.get(), "ばなな", "ﾊﾞﾅﾅ", "="},
        {jp.get(), "ＡＢＣ", "abc", "="},          // full-width letters stand for their folded form
        {jp.get(), "かき", "がき", "<"},           // the voiced mark breaks the tie
        {jp.get(), "がき", "かく", "<"},
        {jp.get(), "吉田", "宇多田", ">"},         // kanji in JIS order
        {jp.get(), "ヰ", "ゐ", "="},               // not placed: folded, then by code point
        {jp.get(), "ゐ", "ん", ">"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(*c.collation, c.a, c.b), c.expected) << c.a << " , " << c.b;
}

// The quick comparison, which reads sort bytes straight from the tables, answers as the keys do;
// so does the quick key of a text whose sort bytes settle it.
TEST(Collation, ShortcutsAgreeWithTheMadeKeys) {
    std::vector<std::string> alphabet;
    for (char c = 1; c < 0x7F; ++c) alphabet.emplace_back(1, c);
    for (const char* c : {"é", "É", "ß", "æ", "ｶ", "ﾞ", "カ", "か", "ー", "漢", "Ω", "‐", "’", "\u00AD", "𠮷"})
        alphabet.emplace_back(c);
    std::mt19937 random(21);
    auto text = [&] {
        std::string out;
        for (int n = int(random() % 6); n > 0; --n) out += alphabet[random() % alphabet.size()];
        return out;
    };
    using index::TextSortOrder;
    for (auto order : {TextSortOrder::General97, TextSortOrder::GeneralLegacy, TextSortOrder::General2010,
                       TextSortOrder::Japanese}) {
        auto made = [&](const std::string& t) {
            Bytes key;
            if (order == TextSortOrder::Japanese) index::appendJapaneseComparisonKey(key, t, &sql::foldChar);
            else index::appendComparisonTextKey(key, t, order, &sql::foldChar);
            return key;
        };
        for (int i = 0; i < 20000; ++i) {
            const std::string a = text(), b = text();
            const Bytes ka = made(a), kb = made(b);
            Bytes quick;
            index::appendComparisonKey(quick, a, order, &sql::foldChar);
            ASSERT_EQ(quick, ka) << int(order) << " '" << a << "'";
            const int expected = ka < kb ? -1 : kb < ka ? 1 : 0;
            ASSERT_EQ(index::compareByKeys(a, b, order, &sql::foldChar), expected)
                << int(order) << " '" << a << "' , '" << b << "'";
        }
    }
}

// ORDER BY, MIN/MAX, GROUP BY, DISTINCT, IN and BETWEEN all follow the collation.
TEST(Collation, StatementsFollowTheCollation) {
    auto jp = japanese();
    sql::CollationScope scope(jp.get());
    sqltest::Shop shop;
    auto people = shop.catalog.addTable("People", {{"Name", ColumnType::Text, 50}});
    for (const char* name : {"中牟田", "前田", "吉田", "宇多田", "廣田", "田中", "福田", "駒田", "みかん", "ミカン", "ﾐｶﾝ"})
        people->addRow({Value::text(name)});
    EXPECT_EQ(sqltest::run(shop.catalog, "SELECT Name FROM People WHERE Name LIKE '%田%' ORDER BY Name"),
              "Name\n宇多田\n吉田\n駒田\n前田\n中牟田\n田中\n福田\n廣田");
    EXPECT_EQ(sqltest::run(shop.catalog, "SELECT Min(Name), Max(Name) FROM People WHERE Name LIKE '%田%'"),
              "Expr1000,Expr1001\n宇多田,廣田");
    EXPECT_EQ(sqltest::run(shop.catalog, "SELECT Count(*) FROM People GROUP BY Name HAVING Count(*) > 1"),
              "Expr1000\n3");
    EXPECT_EQ(sqltest::run(shop.catalog, "SELECT Count(*) FROM (SELECT DISTINCT Name FROM People)"), "Expr1000\n9");
    EXPECT_EQ(sqltest::run(shop.catalog, "SELECT Count(*) FROM People WHERE Name IN ('ミカン', '吉田')"), "Expr1000\n4");
    EXPECT_EQ(sqltest::run(shop.catalog, "SELECT Name FROM People WHERE Name BETWEEN '吉' AND '前' ORDER BY Name"),
              "Name\n吉田\n駒田");
}
