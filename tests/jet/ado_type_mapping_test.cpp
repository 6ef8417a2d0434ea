#include <gtest/gtest.h>

#include "jet/ado/type_mapping.h"

using namespace jet::ado;
using jet::ColumnType;

namespace {

ColumnShape column(ColumnType type, int32_t maxLength = 0, bool fixed = false) {
    ColumnShape c;
    c.name = "c";
    c.type = type;
    c.maxLength = maxLength;
    c.fixedLength = fixed;
    return c;
}

struct TypeCase {
    ColumnShape column;
    int jet40Type;
    int jet351Type;
    int definedSize;  // through the 4.0 provider
};

TEST(AdoTypeMapping, EachJetTypeGetsTheProvidersTypeCodeAndSize) {
    const TypeCase cases[] = {
        {column(ColumnType::Boolean), 11, 11, 2},
        {column(ColumnType::Byte), 17, 17, 1},
        {column(ColumnType::Integer), 2, 2, 2},
        {column(ColumnType::Long), 3, 3, 4},
        {column(ColumnType::Currency), 6, 6, 8},
        {column(ColumnType::Single), 4, 4, 4},
        {column(ColumnType::Double), 5, 5, 8},
        {column(ColumnType::DateTime), 7, 7, 8},
        {column(ColumnType::Text, 50), 202, 200, 50},
        {column(ColumnType::Text, 10, true), 130, 129, 10},
        {column(ColumnType::Memo), 203, 201, 536870910},
        {column(ColumnType::Binary, 16), 204, 204, 16},
        {column(ColumnType::OLE), 205, 205, 1073741823},
        {column(ColumnType::Guid), 72, 72, 16},
        {column(ColumnType::Numeric), 131, 131, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.column.type));
        EXPECT_EQ(static_cast<int>(adoTypeOf(c.column, Provider::Jet40)), c.jet40Type);
        EXPECT_EQ(static_cast<int>(adoTypeOf(c.column, Provider::Jet351)), c.jet351Type);
        EXPECT_EQ(definedSizeOf(c.column, Provider::Jet40), c.definedSize);
    }
}

TEST(AdoTypeMapping, AttributesTellNullabilityAndUpdatability) {
    ColumnShape nullableText = column(ColumnType::Text, 20);
    ColumnShape requiredLong = column(ColumnType::Long);
    requiredLong.nullable = false;
    ColumnShape autoNumber = requiredLong;
    autoNumber.autoNumber = true;
    ColumnShape memo = column(ColumnType::Memo);

    EXPECT_EQ(attributesOf(nullableText), fieldattr::Updatable | fieldattr::IsNullable | fieldattr::MayBeNull);
    EXPECT_EQ(attributesOf(requiredLong), fieldattr::Updatable | fieldattr::Fixed);
    EXPECT_EQ(attributesOf(autoNumber), fieldattr::Fixed);
    EXPECT_EQ(attributesOf(memo) & (fieldattr::Long | fieldattr::IsNullable),
              fieldattr::Long | fieldattr::IsNullable);
}

TEST(AdoTypeMapping, ColumnsRowsetUsesOneTextTypeForShortAndLongText) {
    EXPECT_EQ(dbTypeOf(column(ColumnType::Text, 5), Provider::Jet40), 130);
    EXPECT_EQ(dbTypeOf(column(ColumnType::Memo), Provider::Jet40), 130);
    EXPECT_EQ(dbTypeOf(column(ColumnType::Memo), Provider::Jet351), 129);
    EXPECT_EQ(dbTypeOf(column(ColumnType::OLE), Provider::Jet40), 128);
    EXPECT_EQ(octetLengthOf(column(ColumnType::Text, 5), Provider::Jet40), 10);
    EXPECT_EQ(octetLengthOf(column(ColumnType::Text, 5), Provider::Jet351), 5);
}

}  // namespace
