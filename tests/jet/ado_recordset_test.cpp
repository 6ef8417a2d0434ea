#include <gtest/gtest.h>

#include "ado_field_value.h"
#include "jet/ado/ado_errors.h"
#include "jet/ado/recordset.h"

using namespace jet::ado;
using jet::Value;

namespace {

std::unique_ptr<Recordset> makeRecordset(std::vector<std::vector<Value>> rows) {
    FieldInfo id{"ID", DataType::Integer, 4, fieldattr::Fixed, 10, 0};
    FieldInfo name{"Name", DataType::VarWChar, 20, fieldattr::IsNullable | fieldattr::MayBeNull, 0, 0};
    FieldInfo when{"When", DataType::Date, 8, fieldattr::IsNullable | fieldattr::Fixed, 0, 0};
    return Recordset::fromRows({id, name, when}, std::make_unique<VectorRowStream>(std::move(rows)));
}

TEST(AdoRecordset, EmptyResultIsAtBothEnds) {
    auto rs = makeRecordset({});
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->MoveNext().error().number, errnum::NoCurrentRecord);
    EXPECT_EQ(rs->MoveLast().error().number, errnum::NoCurrentRecord);
    auto id = rs->Fields().Item("ID");
    ASSERT_TRUE(id.isOk());
    EXPECT_EQ((*id)->Value().error().number, errnum::NoCurrentRecord);
    EXPECT_EQ(rs->Fields().Count(), 3);
}

TEST(AdoRecordset, MovesThroughRowsAndBack) {
    auto rs = makeRecordset({{Value::longInt(1), Value::text("a"), Value()},
                             {Value::longInt(2), Value(), Value::dateTime(37626.5)},
                             {Value::longInt(3), Value::text("c"), Value()}});
    EXPECT_FALSE(rs->IsEOF());
    EXPECT_FALSE(rs->IsBOF());
    EXPECT_EQ(adotest::fieldValue(*rs, "id").asLong(), 1);  // names match without regard to case
    ASSERT_TRUE(rs->MoveNext());
    EXPECT_TRUE(adotest::fieldValue(*rs, 1).isNull());
    ASSERT_TRUE(rs->MoveLast());
    EXPECT_EQ(adotest::fieldValue(*rs, 0).asLong(), 3);
    EXPECT_EQ(rs->RecordCount(), 3);
    ASSERT_TRUE(rs->MoveNext());
    EXPECT_TRUE(rs->IsEOF());
    ASSERT_TRUE(rs->MoveFirst());
    EXPECT_EQ(adotest::fieldValue(*rs, 0).asLong(), 1);
}

TEST(AdoRecordset, UnknownFieldIsItemNotFound) {
    auto rs = makeRecordset({{Value::longInt(1), Value(), Value()}});
    EXPECT_EQ(rs->Fields().Item("Nope").error().number, errnum::ItemNotFound);
    EXPECT_EQ(rs->Fields().Item(3).error().number, errnum::ItemNotFound);
    EXPECT_EQ(rs->Fields().Item(-1).error().number, errnum::ItemNotFound);
    EXPECT_EQ(rs->Fields().find("Nope"), nullptr);
}

TEST(AdoRecordset, GetStringGivesOneRowAndMovesOn) {
    auto rs = makeRecordset({{Value::longInt(1), Value::text("東京"), Value::dateTime(37626.377164351854)},
                             {Value::longInt(2), Value(), Value::dateTime(37626)}});
    auto first = rs->GetString(adClipString, 1);
    ASSERT_TRUE(first.isOk());
    EXPECT_EQ(*first, "1\t東京\t2003/01/05 9:03:07\r");
    auto second = rs->GetString(adClipString, 1);
    ASSERT_TRUE(second.isOk());
    EXPECT_EQ(*second, "2\t\t2003/01/05\r");
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(rs->GetString(adClipString, 1).error().number, errnum::NoCurrentRecord);
}

TEST(AdoRecordset, SchemaStyleRecordsetRefusesWrites) {
    auto rs = makeRecordset({{Value::longInt(1), Value(), Value()}});
    EXPECT_EQ(rs->AddNew().error().number, errnum::NotCapable);
    EXPECT_EQ((*rs->Fields().Item(0))->setValue(Value::longInt(9)).error().number, errnum::NotCapable);
    rs->Close();
    EXPECT_FALSE(rs->isOpen());
    EXPECT_EQ(rs->MoveFirst().error().number, errnum::ObjectClosed);
}

}  // namespace
