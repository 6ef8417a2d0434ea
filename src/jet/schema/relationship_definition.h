#pragma once
// Enforced relationships made and removed by DDL (FOREIGN KEY … REFERENCES, DROP CONSTRAINT) as
// Access keeps them: the MSysRelationships rows, the relationship's catalog entry, a foreign-key
// index on the referencing table and a hidden one over the referenced table's key.
#include <string>
#include <vector>

#include "jet/catalog/relationship.h"

#include "jet/expr/ast.h"

namespace jet {

class Database;

// Adds the relationship that `constraint` (a FOREIGN KEY constraint of `table`, its columns
// given) declares. Refuses a referenced table without a primary key or unique index on the
// referenced columns, mismatched types, and rows of `table` whose key has no referenced row.
// Raises a jet::Error; runs inside a definition statement.
void addRelationship(Database& db, const std::string& table, const sql::ConstraintDef& constraint);

// Adds these rows to MSysRelationships as they are. Raises a jet::Error.
void writeRelationshipRows(Database& db, const std::vector<RelationshipRow>& rows);

// Removes the relationship `name`; false when there is none. Raises a jet::Error.
bool dropRelationship(Database& db, const std::string& name);

}  // namespace jet
