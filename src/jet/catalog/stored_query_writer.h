#pragma once
// The other direction of stored_query.h: the MSysQueries rows Access writes for a query, one row per
// clause item, from the parsed statement. Expressions keep the text they were written with, so a
// query read back shows the SQL it was saved from.
#include <cstdint>
#include <vector>

#include "jet/catalog/stored_query.h"
#include "jet/common/error.h"
#include "jet/expr/ast.h"

namespace jet {

struct StoredQueryRows {
    QueryType type = QueryType::Select;
    uint32_t objectFlags = 0;    // MSysObjects.Flags of the query
    std::vector<QueryRow> rows;  // objectId 0: the caller gives them the query's id
};

// The rows of a SELECT (joins, UNION, TRANSFORM, SELECT INTO included), INSERT, UPDATE or DELETE,
// declaring `parameters` (a procedure's own list) ahead of the statement's PARAMETERS. Statements Jet
// does not keep as rows (DDL, EXECUTE, a VALUES list of more than one row, ...) are refused.
Result<StoredQueryRows> storedQueryRows(const sql::Statement& statement,
                                        const std::vector<sql::ParamDecl>& parameters = {});

// The MSysObjects.Flags value Access gives a query of this type (the inverse of
// queryTypeFromObjectFlags).
uint32_t objectFlagsOf(QueryType type);

}  // namespace jet
