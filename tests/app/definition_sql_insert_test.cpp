// The lines of the INSERT statement export.
#include "output/definition_sql_insert.h"

#include "catalog/table_def_types.h"
#include "core/app_state.h"
#include "core_fixture.h"
#include "jet/ado/recordset.h"

using namespace quarnel;
using jet::Value;

namespace {

ColumnInfo columnOf(int kind, bool nullable = true) {
    ColumnInfo c;
    c.Kind = kind;
    c.IsNullable = nullable ? -1 : 0;
    return c;
}

jet::DecimalValue bigDecimal() {
    jet::DecimalValue d;
    d.magnitude = static_cast<unsigned __int128>(1234567890123456789ULL) * 1000000000ULL + 123456789ULL;
    d.scale = 2;
    d.negative = true;
    return d;
}

}  // namespace

using DefinitionSqlInsert = quarnel::testing::CoreFixture;

TEST_F(DefinitionSqlInsert, EveryValueIsWrittenByItsColumnsKind) {
    struct Case {
        Value value;
        ColumnInfo column;
        const char* written;
    } cases[] = {
        {Value(), columnOf(kKindText), "NULL"},
        {Value(), columnOf(kKindNumber), "NULL"},
        {Value::text("O'Brien's"), columnOf(kKindText), "'O''Brien''s'"},
        {Value::text(""), columnOf(kKindText), "''"},
        {Value::text("改行\r\nあり"), columnOf(kKindText), "'改行\r\nあり'"},
        {Value::dateTime(37626.37716435185), columnOf(kKindDateTime), "#2003/01/05 9:03:07#"},
        {Value::dateTime(37626), columnOf(kKindDateTime), "#2003/01/05#"},
        {Value::longInt(-42), columnOf(kKindNumber), "-42"},
        {Value::currency(123456789), columnOf(kKindNumber), "12345.6789"},
        {Value::dbl(0.1), columnOf(kKindNumber), "0.1"},
        {Value::decimal(bigDecimal()), columnOf(kKindNumber), "-12345678901234567891234567.89"},
        {Value::boolean(true), columnOf(kKindYesNo), "True"},
        {Value::boolean(false), columnOf(kKindYesNo), "False"},
        {Value::binary({1, 2}), columnOf(kKindUnsupported, true), "NULL"},
        {Value::binary({1, 2}), columnOf(kKindUnsupported, false), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(F_InsertSQLValue(c.value, c.column), QString::fromUtf8(c.written));
    }
}

TEST_F(DefinitionSqlInsert, ALineHoldsOneValuePerFieldAndAnEmptySlotForAnUnsupportedRequiredColumn) {
    AppState& s = state();
    s.gColumns = {columnOf(kKindNumber), columnOf(kKindText), columnOf(kKindUnsupported, false)};
    s.gColumnCount = 2;
    std::vector<jet::ado::FieldInfo> fields(3);
    fields[0].name = "ID";
    fields[1].name = "Name";
    fields[2].name = "Pic";
    std::vector<std::vector<Value>> rows{{Value::longInt(7), Value::text("a'b"), Value::binary({9})}};
    auto rs = jet::ado::Recordset::fromRows(fields, std::make_unique<jet::ado::VectorRowStream>(rows));
    EXPECT_EQ(F_InsertSQLLine("Order Details", *rs).value(), "INSERT INTO Order Details VALUES(7, 'a''b', );\r\n");
}
