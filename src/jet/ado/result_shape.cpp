#include "jet/ado/result_shape.h"

#include "jet/ado/names.h"

namespace jet::ado {
namespace {

// The one table a plain "SELECT cols FROM table" reads, or empty for anything more.
std::string singleTableOf(const sql::Statement& statement) {
    if (statement.kind() != sql::StatementKind::Select) return "";
    const auto& select = std::get<sql::SelectStmt>(statement.body);
    if (select.cores.size() != 1 || select.transform) return "";
    const sql::SelectCore& core = select.cores[0];
    if (core.from.size() != 1 || !core.groupBy.empty() || core.having || !core.intoTable.empty()) return "";
    const sql::TableRef& from = *core.from[0];
    if (from.kind != sql::TableRef::Kind::Named || !from.externalDatabase.empty()) return "";
    for (const auto& item : core.items) {
        auto kind = item.expr->kind;
        if (kind != sql::ExprKind::Star && !(kind == sql::ExprKind::Column && item.alias.empty())) return "";
    }
    return from.name;
}

ColumnShape expressionShape(const sql::ResultColumn& c) {
    ColumnShape s;
    s.name = c.name;
    s.type = c.type;
    s.maxLength = c.type == ColumnType::Text || c.type == ColumnType::Binary ? 255 : 0;
    s.updatable = false;
    if (c.type == ColumnType::Numeric) {
        s.precision = 28;
    }
    return s;
}

}  // namespace

ResultShape shapeResult(const sql::Statement& statement, const std::vector<sql::ResultColumn>& columns,
                        DatabaseCatalog& catalog) {
    ResultShape out;
    std::string tableName = singleTableOf(statement);
    std::optional<CatalogTable> table;
    if (!tableName.empty()) {
        if (auto t = catalog.table(tableName); t.isOk()) table = std::move(t.value());
    }
    bool allFromTable = table.has_value();
    for (const auto& c : columns) {
        const CatalogColumn* match = nullptr;
        if (table)
            for (const auto& tc : table->columns)
                if (namesEqual(tc.shape.name, c.name)) match = &tc;
        if (match) {
            ColumnShape s = match->shape;
            s.name = c.name;
            out.columns.push_back(std::move(s));
        } else {
            allFromTable = false;
            out.columns.push_back(expressionShape(c));
        }
    }
    if (allFromTable) out.baseTable = table->name;
    return out;
}

}  // namespace jet::ado
