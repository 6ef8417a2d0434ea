#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "jet/index/key_codec.h"
#include "jet/support/hex_bytes.h"
#include "jet/index/text_key.h"

using namespace jet;
using namespace jet::index;

namespace {

using qrnl::testing::hexBytes;

Bytes encodeOne(const KeyColumn& c, const Value& v) {
    Bytes key;
    Status s = appendKeyColumn(key, c, v);
    EXPECT_TRUE(s) << (s ? "" : s.error().description);
    return key;
}

KeyColumn col(ColumnType t, bool asc = true, TextSortOrder order = TextSortOrder::GeneralLegacy) {
    KeyColumn c;
    c.type = t;
    c.ascending = asc;
    c.sortOrder = order;
    return c;
}

DecimalValue dec(int64_t v, uint8_t scale) {
    DecimalValue d;
    d.negative = v < 0;
    d.magnitude = uint64_t(v < 0 ? -v : v);
    d.scale = scale;
    return d;
}

}  // namespace

TEST(IndexKey, FixedWidthEncodings) {
    struct Case {
        KeyColumn column;
        Value value;
        const char* expected;
    };
    GuidValue g;
    for (int i = 0; i < 16; ++i) g.bytes[size_t(i)] = uint8_t(i + 1);
    KeyColumn decimal2 = col(ColumnType::Numeric);
    decimal2.scale = 2;
    const Case cases[] = {
        {col(ColumnType::Long), Value::longInt(1), "7F80000001"},
        {col(ColumnType::Long), Value::longInt(-1), "7F7FFFFFFF"},
        {col(ColumnType::Long, false), Value::longInt(1), "807FFFFFFE"},
        {col(ColumnType::Integer), Value::integer(258), "7F8102"},
        {col(ColumnType::Byte), Value::byte(5), "7F05"},
        {col(ColumnType::Byte, false), Value::byte(5), "80FA"},
        {col(ColumnType::Currency), Value::currency(10000), "7F80000000000027 10"},
        {col(ColumnType::Double), Value::dbl(1.0), "7FBFF0000000000000"},
        {col(ColumnType::Double), Value::dbl(-1.0), "7F400FFFFFFFFFFFFF"},
        {col(ColumnType::Single), Value::single(2.0f), "7FC0000000"},
        {col(ColumnType::DateTime), Value::dateTime(0.5), "7FBFE0000000000000"},
        {col(ColumnType::Long), Value::null(), "00"},
        {col(ColumnType::Long, false), Value::null(), "FF"},
        {col(ColumnType::Boolean), Value::boolean(true), "7F00"},
        {col(ColumnType::Boolean), Value::boolean(false), "7FFF"},
        {col(ColumnType::Boolean), Value::null(), "7FFF"},
        {col(ColumnType::Boolean, false), Value::boolean(true), "80FF"},
        {col(ColumnType::Guid), Value::guid(g), "7F0403020106050807 09 090A0B0C0D0E0F10 08"},
        {decimal2, Value::decimal(dec(125, 1)), "7F FF 0000000000000000000000000000 04E2"},
        {decimal2, Value::decimal(dec(-1, 2)), "7F 00 FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF FE"},
    };
    for (const auto& c : cases) {
        std::string want = c.expected;
        want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
        EXPECT_EQ(encodeOne(c.column, c.value), hexBytes(want)) << c.expected;
    }
}

// The whole point of the encodings: byte order of keys is value order, reversed when descending.
TEST(IndexKey, KeysSortLikeTheirValues) {
    struct Case {
        ColumnType type;
        std::vector<Value> ascendingValues;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {ColumnType::Byte, {Value::null(), Value::byte(0), Value::byte(1), Value::byte(255)}},
        {ColumnType::Integer, {Value::null(), Value::integer(-32768), Value::integer(-1), Value::integer(0), Value::integer(32767)}},
        {ColumnType::Long, {Value::longInt(INT32_MIN), Value::longInt(-256), Value::longInt(0), Value::longInt(255), Value::longInt(INT32_MAX)}},
        {ColumnType::Currency, {Value::currency(INT64_MIN), Value::currency(-1), Value::currency(0), Value::currency(INT64_MAX)}},
        {ColumnType::Double, {Value::dbl(-inf), Value::dbl(-2.5), Value::dbl(-1e-300), Value::dbl(0), Value::dbl(1e-300), Value::dbl(3), Value::dbl(inf)}},
        {ColumnType::Single, {Value::single(-3.5f), Value::single(-0.25f), Value::single(0), Value::single(0.25f), Value::single(1e30f)}},
        {ColumnType::DateTime, {Value::dateTime(-700000), Value::dateTime(-0.5), Value::dateTime(0), Value::dateTime(45000.75)}},
        {ColumnType::Boolean, {Value::boolean(true), Value::boolean(false)}},
        {ColumnType::Numeric, {Value::decimal(dec(-1000, 0)), Value::decimal(dec(-3, 0)), Value::decimal(dec(0, 0)), Value::decimal(dec(7, 0))}},
        {ColumnType::Text, {Value::null(), Value::text(""), Value::text("a"), Value::text("Ab"), Value::text("abc"), Value::text("b"), Value::text("z")}},
    };
    for (const auto& c : cases) {
        std::vector<Bytes> asc, desc;
        for (const auto& v : c.ascendingValues) {
            asc.push_back(encodeOne(col(c.type, true), v));
            desc.push_back(encodeOne(col(c.type, false), v));
        }
        for (size_t i = 1; i < asc.size(); ++i) {
            EXPECT_LT(asc[i - 1], asc[i]) << "type " << int(c.type) << " ascending, value " << i;
            // Jet 3/4 order negative decimals the same way in both directions (a known quirk).
            if (c.type == ColumnType::Numeric) continue;
            EXPECT_GT(desc[i - 1], desc[i]) << "type " << int(c.type) << " descending, value " << i;
        }
    }
}

TEST(IndexKey, FixedWidthKeysDecodeBack) {
    KeyColumn decimal = col(ColumnType::Numeric, false);
    decimal.scale = 3;
    GuidValue g;
    for (int i = 0; i < 16; ++i) g.bytes[size_t(i)] = uint8_t(0xF0 - i);
    const std::vector<KeyColumn> columns = {col(ColumnType::Long), col(ColumnType::Integer, false), col(ColumnType::Double),
                                            col(ColumnType::Currency, false), col(ColumnType::Boolean), col(ColumnType::Byte),
                                            col(ColumnType::Guid, false), decimal, col(ColumnType::DateTime)};
    const std::vector<Value> values = {Value::longInt(-123456), Value::integer(-7), Value::dbl(-2.75), Value::currency(-5),
                                       Value::boolean(true), Value::null(), Value::guid(g), Value::decimal(dec(-4500, 3)),
                                       Value::dateTime(1234.5)};
    auto key = encodeKey(columns, values);
    ASSERT_TRUE(key.isOk());
    auto back = decodeKey(columns, *key);
    ASSERT_TRUE(back.isOk()) << back.error().description;
    EXPECT_EQ(*back, values);
    EXPECT_FALSE(decodeKey(columns, std::span<const uint8_t>(key->data(), 7)).isOk());
}

// Keys taken from indexes that Access wrote in the test databases.
TEST(IndexKey, TextKeysMatchWhatJetWrote) {
    struct Case {
        TextSortOrder order;
        bool ascending;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // letters, blank, ß as two letters, hyphens as unprintable characters after the text
        {TextSortOrder::GeneralLegacy, true, "Nunuca Nuß-Nougat-Creme",
         "7F626F626F4D4A07626F6B6B62646F554A6D4D695160510101010180330682804B068200"},
        // trailing blanks are not part of the key
        {TextSortOrder::GeneralLegacy, true, "Nunuca Nuß-Nougat-Creme   ",
         "7F626F626F4D4A07626F6B6B62646F554A6D4D695160510101010180330682804B068200"},
        {TextSortOrder::GeneralLegacy, true, "abc", "7F4A4C4D0100"},
        {TextSortOrder::GeneralLegacy, false, "abc", "80B5B3B2FEFF00"},
        {TextSortOrder::General97, true, "abc", "7F60616200"},
        {TextSortOrder::Japanese, true, "三友", "7F85618C610100"},
    };
    for (const auto& c : cases) {
        KeyColumn column = col(ColumnType::Text, c.ascending, c.order);
        std::string want = c.expected;
        want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
        EXPECT_EQ(encodeOne(column, Value::text(c.text)), hexBytes(want)) << c.text;
    }
}

TEST(IndexKey, RefusesWhatItCannotEncodeExactly) {
    struct Case {
        TextSortOrder order;
        const char* text;
    };
    const Case cases[] = {
        {TextSortOrder::Unsupported, "abc"},           // e.g. Jet 3 Japanese
        {TextSortOrder::Japanese, "ゐ"},               // a kana whose key is not known
        {TextSortOrder::General97, "Ωmega"},           // not in Windows-1252
        {TextSortOrder::GeneralLegacy, "Straßä"},      // an accent right after a letter that sorts as two
        {TextSortOrder::General2010, "Æá"},
    };
    for (const auto& c : cases) {
        Bytes key = {0x11};
        Status s = appendKeyColumn(key, col(ColumnType::Text, true, c.order), Value::text(c.text));
        EXPECT_FALSE(s) << c.text;
        if (!s) {
            EXPECT_EQ(s.error().number, err::NotSupported) << c.text;
        }
        EXPECT_EQ(key, Bytes{0x11}) << "a refused value leaves the key as it was: " << c.text;
    }
    Bytes key;
    EXPECT_FALSE(appendKeyColumn(key, col(ColumnType::Long), Value::text("12")));
    EXPECT_FALSE(appendKeyColumn(key, col(ColumnType::Byte), Value::longInt(300)));
    EXPECT_FALSE(canEncodeColumn(col(ColumnType::Text, true, TextSortOrder::Unsupported)));
    EXPECT_EQ(textSortOrderFor(JetVersion::Jet4, 1041, 0), TextSortOrder::Japanese);
    EXPECT_EQ(textSortOrderFor(JetVersion::Jet3, 1041, 0), TextSortOrder::Unsupported);
    EXPECT_TRUE(canEncodeColumn(col(ColumnType::Text, true, TextSortOrder::Japanese)));
    EXPECT_FALSE(canEncodeColumn(col(ColumnType::Text, false, TextSortOrder::Japanese)))
        << "descending Japanese keys are not known";
    EXPECT_EQ(textSortOrderFor(JetVersion::Jet3, 1033, 0), TextSortOrder::General97);
    EXPECT_EQ(textSortOrderFor(JetVersion::Jet4, 1033, 0), TextSortOrder::GeneralLegacy);
}
