#pragma once
// The column properties DDL sets, kept where Access keeps them: in the table's property blob
// (MSysObjects.LvProp), one block per column. NOT NULL is the Required property and DEFAULT the
// DefaultValue property (its expression as written), as the row rules read them.
#include <optional>
#include <string>
#include <vector>

#include "jet/expr/ast.h"

namespace jet {

class Database;

struct DeclaredColumnProperties {
    std::string column;
    bool required = false;
    std::optional<std::string> defaultValue;  // the expression's text
};

// What the declaration of `column` sets; nothing to write when it sets neither.
std::optional<DeclaredColumnProperties> declaredProperties(const sql::ColumnDef& column);

// Adds or replaces these properties of the table's columns, keeping every other property.
// Raises a jet::Error; runs inside a definition statement.
void setColumnProperties(Database& db, const std::string& table, const std::vector<DeclaredColumnProperties>& columns);

// Takes the column's block out of the table's property blob (its column is gone).
void removeColumnProperties(Database& db, const std::string& table, const std::string& column);

}  // namespace jet
