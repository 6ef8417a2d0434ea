#pragma once
// The field shapes of a query result. Columns read straight from one table keep that column's
// full description (size, nullability, autonumber); computed columns get the shape the provider
// gives an expression of their type.
#include <string>
#include <vector>

#include "jet/ado/column_shape.h"
#include "jet/ado/database_catalog.h"
#include "jet/expr/ast.h"
#include "jet/sql/executor.h"

namespace jet::ado {

struct ResultShape {
    std::vector<ColumnShape> columns;
    std::string baseTable;  // set when every column comes unchanged from this one table
};

ResultShape shapeResult(const sql::Statement& statement, const std::vector<sql::ResultColumn>& columns,
                        DatabaseCatalog& catalog);

}  // namespace jet::ado
