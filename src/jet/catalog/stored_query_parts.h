#pragma once
// The MSysQueries rows of one query, sorted by the clause they belong to. Internal to the
// stored-query rebuild.
#include <string>
#include <vector>

#include "jet/catalog/stored_query.h"

namespace jet::stored_query_detail {

struct QueryParts {
    const QueryRow* typeRow = nullptr;
    const QueryRow* optionsRow = nullptr;
    const QueryRow* remoteDbRow = nullptr;
    std::vector<const QueryRow*> parameters;
    std::vector<const QueryRow*> tables;
    std::vector<const QueryRow*> columns;
    std::vector<const QueryRow*> joins;
    std::vector<const QueryRow*> where;
    std::vector<const QueryRow*> groupBy;
    std::vector<const QueryRow*> having;
    std::vector<const QueryRow*> orderBy;

    int16_t optionBits() const { return optionsRow && optionsRow->flag ? *optionsRow->flag : 0; }
};

// Sorts the rows into clauses, keeping their stored order (by the Order key where rows have one).
// The returned pointers point into `rows`.
QueryParts sortQueryRows(const std::vector<QueryRow>& rows);

// A name as Access writes it in SQL: bare when it is a plain identifier (letters, digits, _ and
// any non-ASCII letter, not starting with a digit), else in square brackets. A name that already
// carries brackets is an expression and stays as it is.
std::string sqlName(const std::string& name);

// The FROM list: plain tables first, then the joined tables nested the way Access nests them.
Result<std::string> buildFromList(const QueryParts& parts);

// "PARAMETERS a Text ( 255 ), [b c] DateTime;" or an error for an unknown type code.
Result<std::vector<QueryParameter>> readParameters(const QueryParts& parts);
std::string parametersClause(const std::vector<QueryParameter>& params);

}  // namespace jet::stored_query_detail
