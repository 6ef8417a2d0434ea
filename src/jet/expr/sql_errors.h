#pragma once
// The errors of the SQL front end and executor, worded as the Jet provider words them on a
// Japanese system, with our own hint (where and what was expected) appended where it helps.
#include <string>
#include <string_view>

#include "jet/common/error.h"

namespace jet::sql {

// Which statement or clause a syntax error is reported against; each has Jet's own wording.
enum class SyntaxContext {
    Statement,    // not a statement Jet knows
    Expression,   // missing operator in a query expression
    From,
    Join,
    OrderBy,
    GroupBy,
    CreateTable,
    AlterTable,
    FieldDefinition,
    Constraint,
    CreateIndex,
    DropStatement,
    Insert,
    Update,
    Delete,
    Parameters,
    Transform,
    TrailingText,
    Select,
};

Error syntaxError(SyntaxContext context, std::string_view sql, size_t pos, std::string_view expected,
                  std::string_view expressionText = {});
Error unterminatedError(std::string_view sql, size_t pos, std::string_view closing);
Error invalidCharacterError(std::string_view sql, size_t pos);
Error badDateError(std::string_view expressionText);

Error noSuchTableError(std::string_view name);
Error ambiguousColumnError(std::string_view name);
Error missingParameterError(size_t count);
Error notInAggregateError(std::string_view expressionText);
Error aggregateInWhereError(std::string_view expressionText);
Error subqueryManyRowsError();
Error unionColumnCountError();
Error notSupportedError(std::string_view what);
Error unknownFunctionError(std::string_view name, std::string_view expressionText);
Error circularViewError(std::string_view name);
Error badOrderByOrdinalError(std::string_view text);
Error subqueryColumnsError();

}  // namespace jet::sql
