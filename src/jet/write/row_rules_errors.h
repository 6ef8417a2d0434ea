#pragma once
// The errors Jet raises when a row change breaks a rule of the table: one table of Jet's error
// numbers, the number ADO reports for each, and the Japanese description with its placeholders
// ('|', filled in order) as the Jet 4 provider words it on a Japanese system. (The refusals of
// index maintenance, such as a duplicate key, are in index_errors.h.)
#include <initializer_list>
#include <string>
#include <string_view>

#include "jet/common/error.h"

namespace jet {

enum class RuleError {
    ReadOnlyObject = 3027,
    NotUpdatableQuery = 3073,
    CannotDeleteFrom = 3086,
    UnknownInsertField = 3127,     // | = the field name
    FieldTooSmall = 3163,
    FieldNotUpdatable = 3164,      // | = the field name
    RelatedRecordsExist = 3200,    // | = the related (referencing) table
    RelatedRecordRequired = 3201,  // | = the referenced table
    RequiredField = 3314,          // | = table.field
    ZeroLengthString = 3315,       // | = table.field
    ValidationRule = 3317,         // | = the validation text (or the rule)
    ValueCountMismatch = 3346,
    NumericOverflow = 3349,
    TypeMismatch = 3464,
};

// The Error for one rule, with its placeholders filled by `args` in order.
Error ruleError(RuleError which, std::initializer_list<std::string_view> args = {});

}  // namespace jet
