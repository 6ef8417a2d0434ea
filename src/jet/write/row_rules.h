#pragma once
// What Jet checks about each value before a row is stored: the value converted to its column's
// stored type (numbers within the type's range, text within the field size), Required and
// AllowZeroLength, and the default value a column gets when a statement leaves it out.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/catalog/lvprop.h"
#include "jet/tabledef/table_def.h"
#include "jet/storage/text_codec.h"

namespace jet {

struct ColumnRules {
    bool required = false;        // DDL's NOT NULL (the column flag) or the Required property
    bool allowZeroLength = true;  // Text/Memo: false when the AllowZeroLength property says so
    std::string defaultValue;     // the DefaultValue property: an expression, empty when none
    std::string validationRule;   // the ValidationRule property, empty when none
    std::string validationText;
};

// The rules of every column of a table, parallel to TableDef::columns. `properties` is the
// table's property blob (nullptr when it has none).
std::vector<ColumnRules> columnRulesOf(const TableDef& table, const PropertyMap* properties);

// The value as `column` stores it: Boolean, Byte, Integer, Long, Currency, Single, Double,
// DateTime, Text (Text and Memo), Binary (Binary and OLE), Guid or Decimal. Null stays Null,
// except in a Yes/No column, which holds No instead. Text that does not read as the wanted type
// is Jet's type mismatch, a number outside the type's range its numeric overflow, text longer than
// the field its "field too small"; text the file's code page cannot hold is refused too.
Result<Value> toColumnValue(const Value& v, const ColumnDef& column, const TextCodec& codec);

// Required and AllowZeroLength for a value already converted by toColumnValue.
Status checkColumnValue(const Value& v, const ColumnDef& column, const ColumnRules& rules,
                        std::string_view tableName);

}  // namespace jet
