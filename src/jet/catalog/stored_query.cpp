// Rebuilds the SQL text of a stored query from its MSysQueries rows, in the layout Access uses in
// its SQL view: one clause per line, CRLF between lines, a semicolon at the end.
#include "jet/catalog/stored_query.h"

#include <functional>

#include "jet/catalog/stored_query_parts.h"

namespace jet {

using namespace stored_query_detail;

namespace {

// Put before each clause after the first, never after the last.
constexpr const char* kNewline = "\r\n";

// Bits of the options row's flag.
constexpr int16_t kAllFields = 0x01;
constexpr int16_t kDistinct = 0x02;  // for unions: UNION rather than UNION ALL
constexpr int16_t kOwnerAccess = 0x04;
constexpr int16_t kDistinctRow = 0x08;
constexpr int16_t kTop = 0x10;
constexpr int16_t kPercent = 0x20;

// A column row of an append query carrying this flag bit is one item of a VALUES list.
constexpr uint16_t kAppendValue = 0x8000;

// The flag of a crosstab's column and group rows: the TRANSFORM value has 0.
constexpr int16_t kCrosstabPivot = 1;
constexpr int16_t kCrosstabRowHeading = 2;

// Compared exactly against the name2 of table rows to find the two halves of a union.
constexpr const char* kUnionFirst = "X7YZ_____1";
constexpr const char* kUnionSecond = "X7YZ_____2";

using Rows = std::vector<const QueryRow*>;

// Keeps the rows that pass, in their stored order.
Rows rowsWhere(const Rows& rows, const std::function<bool(const QueryRow&)>& keep) {
    Rows out;
    for (const QueryRow* r : rows)
        if (keep(*r)) out.push_back(r);
    return out;
}

Rows withFlag(const Rows& rows, int16_t flag) {
    // A row without a flag counts as flag 0, so in a crosstab it is taken for the TRANSFORM value.
    return rowsWhere(rows, [flag](const QueryRow& r) { return r.flag.value_or(0) == flag; });
}

// The separator goes only between items; no rows give "".
std::string listOf(const Rows& rows, const std::function<std::string(const QueryRow&)>& item,
                   const char* separator = ", ") {
    std::string out;
    for (const QueryRow* r : rows) {
        if (!out.empty()) out += separator;
        out += item(*r);
    }
    return out;
}

std::string columnItem(const QueryRow& r) {
    // A column with an alias gives the expression, " AS " and the alias through sqlName.
    return r.name1.empty() ? r.expression : r.expression + " AS " + sqlName(r.name1);
}

std::string columnList(const Rows& columns, bool allFields) {
    std::string list = listOf(columns, columnItem);
    // "*" follows any listed columns: "a, *", or just "*" when there are none.
    if (allFields) list += list.empty() ? "*" : ", *";
    return list;
}

std::string selectPredicates(const QueryParts& parts) {
    // DISTINCT wins when both it and DISTINCTROW are set. TOP needs the options row, since its
    // count is that row's name1: bits 0x30 with name1 "10" give "TOP 10 PERCENT ".
    int16_t bits = parts.optionBits();
    std::string words;
    if (bits & kDistinct) words += "DISTINCT ";
    else if (bits & kDistinctRow) words += "DISTINCTROW ";
    if ((bits & kTop) && parts.optionsRow) {
        words += "TOP " + parts.optionsRow->name1 + " ";
        if (bits & kPercent) words += "PERCENT ";
    }
    return words;
}

std::string targetDatabase(const QueryRow& typeRow) {
    // name2 holds the other database and expression an optional bracketed part: name2 "other.mdb"
    // gives " IN 'other.mdb'".
    if (typeRow.name2.empty()) return "";
    std::string in = " IN '" + typeRow.name2 + "'";
    if (!typeRow.expression.empty()) in += " [" + typeRow.expression + "]";
    return in;
}

// The clauses from FROM on, each on its own line.
Result<std::string> fromAndAfter(const QueryParts& parts, const Rows& groupBy) {
    // An empty FROM list writes no FROM line; a failed one ends the whole rebuild.
    auto from = buildFromList(parts);
    if (!from.isOk()) return from.error();
    std::string text;
    if (!from->empty()) text += kNewline + std::string("FROM ") + *from;
    auto expr = [](const QueryRow& r) { return r.expression; };
    // Each WHERE or HAVING row is one condition, and the conditions are joined with AND.
    if (!parts.where.empty()) text += kNewline + std::string("WHERE ") + listOf(parts.where, expr, " AND ");
    if (!groupBy.empty()) text += kNewline + std::string("GROUP BY ") + listOf(groupBy, expr);
    if (!parts.having.empty()) text += kNewline + std::string("HAVING ") + listOf(parts.having, expr, " AND ");
    return text;
}

std::string orderByClause(const QueryParts& parts) {
    if (parts.orderBy.empty()) return "";
    return kNewline + std::string("ORDER BY ") + listOf(parts.orderBy, [](const QueryRow& r) {
               // Only a name1 of "D" or "d" marks descending; anything else is ascending and gets
               // no ASC word.
               bool descending = r.name1 == "D" || r.name1 == "d";
               return descending ? r.expression + " DESC" : r.expression;
           });
}

std::string ownerAccess(const QueryParts& parts) {
    return (parts.optionBits() & kOwnerAccess) ? kNewline + std::string("WITH OWNERACCESS OPTION") : "";
}

Result<std::string> selectText(const QueryParts& parts, const Rows& columns, const Rows& groupBy,
                               const std::string& into) {
    auto rest = fromAndAfter(parts, groupBy);
    if (!rest.isOk()) return rest.error();
    // Clause order: SELECT, predicates, columns, INTO target, FROM through HAVING, ORDER BY, then
    // WITH OWNERACCESS OPTION.
    return "SELECT " + selectPredicates(parts) + columnList(columns, parts.optionBits() & kAllFields) + into +
           *rest + orderByClause(parts) + ownerAccess(parts);
}

Result<std::string> crosstabText(const QueryParts& parts) {
    // A crosstab needs exactly one value column (flag 0) and one pivot column (flag 1). Row
    // headings are the flag 2 rows of both the columns and GROUP BY; rows with any other flag are
    // left out.
    Rows transform = withFlag(parts.columns, 0);
    Rows pivot = withFlag(parts.columns, kCrosstabPivot);
    if (transform.size() != 1 || pivot.size() != 1)
        return Error(err::Corrupt, "クエリの定義が壊れています: クロス集計の TRANSFORM/PIVOT がありません");
    auto select = selectText(parts, withFlag(parts.columns, kCrosstabRowHeading),
                             withFlag(parts.groupBy, kCrosstabRowHeading), "");
    if (!select.isOk()) return select.error();
    // Three parts on separate lines: TRANSFORM with the value, the SELECT built from the row
    // headings, and PIVOT.
    return "TRANSFORM " + columnItem(*transform[0]) + kNewline + *select + kNewline + "PIVOT " +
           pivot[0]->expression;
}

Result<std::string> appendText(const QueryParts& parts) {
    if (!parts.typeRow || parts.typeRow->name1.empty())
        return Error(err::Corrupt, "クエリの定義が壊れています: 追加先のテーブルがありません");
    // The flag is cast to uint16 before testing, since in the int16 field 0x8000 is the sign bit.
    auto isValue = [](const QueryRow& r) { return (static_cast<uint16_t>(r.flag.value_or(0)) & kAppendValue) != 0; };
    Rows values = rowsWhere(parts.columns, isValue);
    Rows selected = rowsWhere(parts.columns, [&](const QueryRow& r) { return !isValue(r); });
    // The value rows are the targets when there are any, otherwise the selected columns. A target
    // column list from their name2 is written only when at least one of them has a name2.
    const Rows& targets = values.empty() ? selected : values;

    std::string text = "INSERT INTO " + sqlName(parts.typeRow->name1) + targetDatabase(*parts.typeRow);
    if (!rowsWhere(targets, [](const QueryRow& r) { return !r.name2.empty(); }).empty())
        text += " ( " + listOf(targets, [](const QueryRow& r) { return sqlName(r.name2); }) + " )";
    // The VALUES form ends here with no SELECT, ORDER BY or owner-access line.
    if (!values.empty())
        return text + kNewline + "VALUES (" + listOf(values, [](const QueryRow& r) { return r.expression; }) + ")";
    auto select = selectText(parts, selected, parts.groupBy, "");
    if (!select.isOk()) return select.error();
    return text + kNewline + *select;
}

Result<std::string> updateText(const QueryParts& parts) {
    auto from = buildFromList(parts);
    if (!from.isOk()) return from.error();
    // The FROM list is the updated target and each SET pair is name2 = expression, with name2
    // written as stored. Only WHERE and owner access may follow; GROUP BY, HAVING and ORDER BY
    // rows are not written.
    std::string text = "UPDATE " + selectPredicates(parts) + *from + " SET " +
                       listOf(parts.columns, [](const QueryRow& r) { return r.name2 + " = " + r.expression; });
    auto expr = [](const QueryRow& r) { return r.expression; };
    if (!parts.where.empty()) text += kNewline + std::string("WHERE ") + listOf(parts.where, expr, " AND ");
    return text + ownerAccess(parts);
}

Result<std::string> deleteText(const QueryParts& parts) {
    auto rest = fromAndAfter(parts, parts.groupBy);
    if (!rest.isOk()) return rest.error();
    // DELETE may name columns or "*" before FROM, followed by the same later clauses as a select.
    std::string columns = columnList(parts.columns, parts.optionBits() & kAllFields);
    return "DELETE " + selectPredicates(parts) + columns + *rest + orderByClause(parts) + ownerAccess(parts);
}

bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\0'; }

// Stored texts may carry the terminator their writer left behind (blanks, a NUL, and for the
// halves of a union their own semicolon); the rebuilt statement adds its own.
std::string withoutEnds(std::string s, bool dropSemicolon) {
    while (!s.empty() && (isBlank(s.back()) || (dropSemicolon && s.back() == ';'))) s.pop_back();
    // Trailing characters are trimmed first, then leading blanks. With dropSemicolon, " x; ;\r\n"
    // becomes " x" and then "x".
    size_t start = 0;
    while (start < s.size() && isBlank(s[start])) ++start;
    return s.substr(start);
}

Result<std::string> unionText(const QueryParts& parts) {
    const QueryRow* first = nullptr;
    const QueryRow* second = nullptr;
    for (const QueryRow* t : parts.tables) {
        // If several rows carry a marker, the last one wins.
        if (t->name2 == kUnionFirst) first = t;
        if (t->name2 == kUnionSecond) second = t;
    }
    if (!first || !second)
        return Error(err::Corrupt, "クエリの定義が壊れています: ユニオンの片方がありません");
    const char* word = (parts.optionBits() & kDistinct) ? "UNION " : "UNION ALL ";
    // The parts' ORDER BY follows the second half, and each half is stripped of its own semicolon.
    return withoutEnds(first->expression, true) + kNewline + word + withoutEnds(second->expression, true) +
           orderByClause(parts);
}

// Texts stored whole (DDL, pass-through) keep their own semicolon.
std::string storedText(const QueryParts& parts) {
    // With no type row the text is empty.
    return withoutEnds(parts.typeRow ? parts.typeRow->expression : "", false);
}

// Codes 1 to 9 of the type row's flag; any other code gives nullopt, so the caller falls back to
// the object flags.
std::optional<QueryType> queryTypeFromTypeRow(int16_t value) {
    switch (value) {
        case 1: return QueryType::Select;
        case 2: return QueryType::MakeTable;
        case 3: return QueryType::Append;
        case 4: return QueryType::Update;
        case 5: return QueryType::Delete;
        case 6: return QueryType::Crosstab;
        case 7: return QueryType::DataDefinition;
        case 8: return QueryType::PassThrough;
        case 9: return QueryType::Union;
        default: return std::nullopt;
    }
}

// The two stored-whole types come back as stored; the other types get no semicolon here.
Result<std::string> statementText(QueryType type, const QueryParts& parts) {
    switch (type) {
        case QueryType::Select: return selectText(parts, parts.columns, parts.groupBy, "");
        case QueryType::MakeTable: {
            if (!parts.typeRow || parts.typeRow->name1.empty())
                return Error(err::Corrupt, "クエリの定義が壊れています: 作成するテーブルがありません");
            std::string into = " INTO " + sqlName(parts.typeRow->name1) + targetDatabase(*parts.typeRow);
            return selectText(parts, parts.columns, parts.groupBy, into);
        }
        case QueryType::Append: return appendText(parts);
        case QueryType::Update: return updateText(parts);
        case QueryType::Delete: return deleteText(parts);
        case QueryType::Crosstab: return crosstabText(parts);
        case QueryType::Union: return unionText(parts);
        case QueryType::DataDefinition:
        case QueryType::PassThrough: return storedText(parts);
    }
    // Reached only for a value outside the enumeration.
    return std::string();
}

}  // namespace

const char* queryTypeName(QueryType type) {
    switch (type) {
        case QueryType::Select: return "select";
        case QueryType::MakeTable: return "make-table";
        case QueryType::Append: return "append";
        case QueryType::Update: return "update";
        case QueryType::Delete: return "delete";
        case QueryType::Crosstab: return "crosstab";
        case QueryType::DataDefinition: return "data-definition";
        case QueryType::PassThrough: return "pass-through";
        case QueryType::Union: return "union";
    }
    // Reached only for a value outside the enumeration.
    return "select";
}

std::optional<QueryType> queryTypeFromObjectFlags(uint32_t objectFlags) {
    // Only bits 0xF0 count: flags 0x35 give 0x30, an update. 0x90 and above give nullopt.
    switch (objectFlags & 0xF0) {
        case 0x00: return QueryType::Select;
        case 0x10: return QueryType::Crosstab;
        case 0x20: return QueryType::Delete;
        case 0x30: return QueryType::Update;
        case 0x40: return QueryType::Append;
        case 0x50: return QueryType::MakeTable;
        case 0x60: return QueryType::DataDefinition;
        case 0x70: return QueryType::PassThrough;
        case 0x80: return QueryType::Union;
        default: return std::nullopt;
    }
}

Result<StoredQuery> rebuildStoredQuery(const std::vector<QueryRow>& rows, std::optional<uint32_t> objectFlags) {
    QueryParts parts = sortQueryRows(rows);
    StoredQuery query;
    std::optional<QueryType> type;
    // Precedence: the type row's flag, then the object flags, then Select. With no type row and
    // flags 0x10, the query is a crosstab.
    if (parts.typeRow && parts.typeRow->flag) type = queryTypeFromTypeRow(*parts.typeRow->flag);
    if (!type && objectFlags) type = queryTypeFromObjectFlags(*objectFlags);
    query.type = type.value_or(QueryType::Select);
    // A pass-through's connect string is the type row's name1.
    if (query.type == QueryType::PassThrough && parts.typeRow) query.connect = parts.typeRow->name1;

    // Parameters are read before the statement, and a damaged parameter row ends the rebuild.
    auto params = readParameters(parts);
    if (!params.isOk()) return params.error();
    query.parameters = std::move(*params);

    auto statement = statementText(query.type, parts);
    if (!statement.isOk()) return statement.error();
    bool storedWhole = query.type == QueryType::DataDefinition || query.type == QueryType::PassThrough;
    // Stored-whole texts get neither a PARAMETERS line nor an added semicolon.
    if (storedWhole) {
        query.sql = *statement;
        return query;
    }
    std::string declared = parametersClause(query.parameters);
    // The declaration, when present, sits on its own line; the result is "PARAMETERS ...\r\nSELECT
    // ...;".
    query.sql = (declared.empty() ? "" : declared + kNewline) + *statement + ";";
    return query;
}

std::string buildQuerySql(const std::vector<QueryRow>& rows) {
    // Any error becomes an empty string, the same result as a query whose stored text is empty.
    auto q = rebuildStoredQuery(rows);
    return q.isOk() ? q->sql : std::string();
}

}  // namespace jet
