#pragma once
// Running Jet SQL over a catalog of tables and stored queries. A SELECT (including UNION and
// TRANSFORM) opens a cursor that pulls its rows on demand; statements that change data or
// definitions are refused here: the statements that change rows run on a database through
// dml_execute.h, and definitions are not carried out yet.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jet/common/error.h"
#include "jet/expr/ast.h"
#include "jet/expr/parameters.h"
#include "jet/sql/data_source.h"

namespace jet::sql {

struct ResultColumn {
    std::string name;
    ColumnType type = ColumnType::Text;
};

class QueryCursor {
public:
    virtual ~QueryCursor() = default;
    virtual const std::vector<ResultColumn>& columns() const = 0;
    // Fills `row` with the next row (one value per column) and says whether there was one. False
    // also when a failure stopped the query: status() then holds it. Every cursor of the engine
    // that crosses a module border reads this way, the table cursor and the index cursor too.
    virtual bool next(Row& row) = 0;
    virtual const Status& status() const = 0;
    // An outline of the plan's access paths (index seeks, hash joins), for tests and diagnostics.
    virtual std::string planOutline() const = 0;
};

Result<std::unique_ptr<QueryCursor>> openQuery(SqlCatalog& catalog, std::string_view sql,
                                               const QueryParameters& params = {});
Result<std::unique_ptr<QueryCursor>> openQuery(SqlCatalog& catalog, const Statement& statement,
                                               const QueryParameters& params = {});

// The plan a row-returning statement would run, without running it.
Result<PlanStep> explainQuery(SqlCatalog& catalog, const Statement& statement, const QueryParameters& params = {});

// The parameters of a stored query that EXECUTE calls: the caller's, plus the call's arguments,
// which fill the query's declared parameters in order.
Result<QueryParameters> executeArguments(SqlCatalog& catalog, const ExecuteStmt& exec, const Statement& stored,
                                         const QueryParameters& params);

// Whether the statement returns rows (SELECT without INTO, TRANSFORM).
bool returnsRows(const Statement& statement);

}  // namespace jet::sql
