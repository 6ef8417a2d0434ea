// Column-type facts: stored widths, value kinds, and GUID text both ways.
#include <gtest/gtest.h>

#include "jet/common/column_types.h"

using namespace jet;

TEST(ColumnTypes, WidthAndKindOfEachType) {
    struct Case {
        ColumnType type;
        size_t width;
        ValueKind kind;
    };
    const Case cases[] = {
        {ColumnType::Boolean, 0, ValueKind::Boolean},   {ColumnType::Byte, 1, ValueKind::Byte},
        {ColumnType::Integer, 2, ValueKind::Integer},   {ColumnType::Long, 4, ValueKind::Long},
        {ColumnType::Currency, 8, ValueKind::Currency}, {ColumnType::Single, 4, ValueKind::Single},
        {ColumnType::Double, 8, ValueKind::Double},     {ColumnType::DateTime, 8, ValueKind::DateTime},
        {ColumnType::Binary, 0, ValueKind::Binary},     {ColumnType::Text, 0, ValueKind::Text},
        {ColumnType::OLE, 0, ValueKind::Binary},        {ColumnType::Memo, 0, ValueKind::Text},
        {ColumnType::Guid, 16, ValueKind::Guid},        {ColumnType::Numeric, 17, ValueKind::Decimal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedWidthOf(c.type), c.width) << int(c.type);
        EXPECT_EQ(valueKindOf(c.type), c.kind) << int(c.type);
    }
}

TEST(ColumnTypes, GuidTextKeepsTheFirstThreeFieldsLowByteFirst) {
    GuidValue g;
    for (size_t i = 0; i < g.bytes.size(); ++i) g.bytes[i] = uint8_t(i);
    EXPECT_EQ(guidText(g), "{03020100-0504-0706-0809-0A0B0C0D0E0F}");
    for (const char* text : {"{03020100-0504-0706-0809-0A0B0C0D0E0F}", "03020100-0504-0706-0809-0a0b0c0d0e0f"}) {
        auto parsed = parseGuidText(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, g) << text;
    }
    for (const char* text : {"", "{03020100-0504-0706-0809-0A0B0C0D0E0F", "03020100_0504-0706-0809-0A0B0C0D0E0F",
                             "0302010G-0504-0706-0809-0A0B0C0D0E0F"})
        EXPECT_FALSE(parseGuidText(text)) << text;
}
