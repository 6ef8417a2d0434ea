#pragma once
// What a table's design says beyond its TDEF, read the same way for every script qrnl writes:
// whether a column is required and its default, from the column properties Access keeps.
#include <string>

#include "jet/catalog/lvprop.h"
#include "jet/tabledef/table_def.h"

namespace qrnl {

// Access keeps "Required" as a column property; Jet DDL's NOT NULL clears the column's nullable
// flag. Either makes the column NOT NULL.
bool isRequired(const jet::ColumnDef& c, const jet::PropertyMap& properties);

// The DefaultValue expression without Access's optional leading "="; empty when there is none.
std::string defaultExpression(const jet::PropertyMap& properties, const std::string& column);

// Texts rebuilt from the file use CRLF between lines, as Access does; scripts use "\n".
std::string withUnixLines(const std::string& text);

}  // namespace qrnl
