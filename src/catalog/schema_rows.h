#pragma once
// Walking the provider's schema rowsets row by row, with every failure (no connection, the
// rowset, a field, a move) kept as a value for the caller to report or ignore.
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jet/ado/ado_types.h"
#include "jet/common/error.h"
#include "jet/common/value.h"

namespace jet::ado {
class Recordset;
}

namespace quarnel {

// The fields of a rowset's current row as the lists show them. A field that cannot be read
// gives an empty text and is remembered as the row's error.
class SchemaRow {
public:
    explicit SchemaRow(const jet::ado::Recordset& rs) : rs_(rs) {}
    QString text(const char* name);  // empty for Null
    bool isNull(const char* name);
    bool flag(const char* name);     // a true Boolean
    QString date(const char* name);  // a date as the provider writes it; empty for others
    const std::optional<jet::Error>& error() const { return error_; }

private:
    const jet::Value* value(const char* name);

    const jet::ado::Recordset& rs_;
    std::optional<jet::Error> error_;
};

// Restriction arrays as OLE DB wants them: the one value at its position, blanks elsewhere.
std::vector<std::string> F_RestrictAt(size_t length, size_t position1Based, const QString& value);

// Calls `take` for every row of a schema rowset on the application's connection until it
// returns false. The first failure ends the walk and is returned; the rows before it were taken.
jet::Status F_ForEachSchemaRow(jet::ado::Schema schema, const std::vector<std::string>& restrictions,
                               const std::function<bool(SchemaRow&)>& take);

}  // namespace quarnel
