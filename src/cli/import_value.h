#pragma once
// A field of an imported file as the value a column is given, read back in the forms `qrnl
// export` writes under the same options: the NULL text (unquoted) as NULL, dates in the date
// pattern, binary data as hexadecimal or base64. Numbers, Yes/No, GUIDs and texts are handed on
// as text for the engine to convert by the column's type, so its checks and messages apply.
#include <optional>

#include "cli/csv_reader.h"
#include "cli/record_format.h"
#include "jet/common/value.h"

namespace jet::csv {

enum class FieldProblem { None, NotHex, NotBase64, NotDate };

struct FieldValue {
    std::optional<Value> value;  // nullopt: the column is left to its default (binary left out)
    FieldProblem problem = FieldProblem::None;
};

// `kind` is the kind of value the column stores (valueKindOf its type).
FieldValue importFieldValue(const CsvField& field, ValueKind kind, const ExportOptions& options);

}  // namespace jet::csv
