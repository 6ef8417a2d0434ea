#pragma once
// Jet keeps a stored query not as text but as rows of MSysQueries, one row per clause item.
// This module turns those rows back into the SQL text Access shows in its SQL view, and tells
// what kind of query they describe.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"

namespace jet {

// One row of MSysQueries. Null columns read as empty text / no flag.
struct QueryRow {
    int32_t objectId = 0;
    uint8_t attribute = 0;
    std::string expression;
    std::optional<int16_t> flag;
    std::string name1;
    std::string name2;
    Bytes order;    // Jet 4 keeps a sort key here; Jet 3 rows have none
    Bytes lvExtra;
};

// The row kinds, by the value of the Attribute column.
namespace query_attr {
constexpr uint8_t Start = 0;
constexpr uint8_t Type = 1;        // Flag: query type; Name1: target table; Expression: SQL text
constexpr uint8_t Parameter = 2;   // Name1: name; Flag: data type
constexpr uint8_t Options = 3;     // Flag: DISTINCT/TOP/... bits; Name1: TOP value
constexpr uint8_t RemoteDb = 4;    // Name1: database path; Expression: connect string
constexpr uint8_t Table = 5;       // Name1: table or query; Name2: alias
constexpr uint8_t Column = 6;      // Expression; Name1: AS name; Name2: target column
constexpr uint8_t Join = 7;        // Name1/Name2: left/right table; Flag: join kind; Expression: ON
constexpr uint8_t Where = 8;
constexpr uint8_t GroupBy = 9;
constexpr uint8_t Having = 10;
constexpr uint8_t OrderBy = 11;    // Name1 "D": descending
constexpr uint8_t End = 255;
}  // namespace query_attr

enum class QueryType { Select, MakeTable, Append, Update, Delete, Crosstab, DataDefinition, PassThrough, Union };

// "select", "make-table", "append", "update", "delete", "crosstab", "data-definition",
// "pass-through", "union".
const char* queryTypeName(QueryType type);

// The query type as MSysObjects.Flags records it (its bits 4..7); unknown values give nothing.
std::optional<QueryType> queryTypeFromObjectFlags(uint32_t objectFlags);

struct QueryParameter {
    std::string name;      // as stored, e.g. "Beginning Date" or "[Forms]![F]![Date]"
    std::string typeName;  // Jet SQL word: Text, Long, DateTime, Value, ...
};

struct StoredQuery {
    QueryType type = QueryType::Select;
    std::string sql;                        // complete text, clauses on CRLF-separated lines, ending in ";"
    std::vector<QueryParameter> parameters;
    std::string connect;                    // pass-through queries: the ODBC connect string

    // The Jet OLE DB provider offers row-returning select queries without parameters as views;
    // every other stored query (actions, parameter queries, crosstabs, unions, DDL and
    // pass-through) is a procedure.
    bool isView() const { return type == QueryType::Select && parameters.empty(); }
};

// Rebuilds one query from all of its MSysQueries rows (any order as stored). objectFlags is the
// MSysObjects.Flags of the query, used when the rows carry no type row. Rows that contradict each
// other (a join naming a table the query does not use, an unknown join kind) give an error.
Result<StoredQuery> rebuildStoredQuery(const std::vector<QueryRow>& rows,
                                       std::optional<uint32_t> objectFlags = std::nullopt);

// The SQL text alone; an empty text when the rows cannot be rebuilt.
std::string buildQuerySql(const std::vector<QueryRow>& rows);

}  // namespace jet
