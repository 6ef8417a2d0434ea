// The columns of a view for the COLUMNS rowset: the view is planned (not run) and each column that
// reads a table column unchanged takes that column's description; other columns are expressions.
#include "jet/ado/database_catalog.h"
#include "jet/ado/names.h"
#include "jet/ado/result_shape.h"
#include "jet/sql/database_source.h"
#include "jet/expr/parser.h"
#include "jet/sql/planner.h"

namespace jet::ado {
namespace {

// The table a FROM label (alias or table name) of the query's FROM clause stands for.
std::string tableForLabel(const std::vector<sql::TableRefPtr>& from, const std::string& label) {
    for (const auto& ref : from) {
        if (!ref) continue;
        if (ref->kind == sql::TableRef::Kind::Join) {
            std::string found = tableForLabel({ref->left, ref->right}, label);
            if (!found.empty()) return found;
            continue;
        }
        if (ref->kind != sql::TableRef::Kind::Named || !ref->externalDatabase.empty()) continue;
        if (namesEqual(ref->alias.empty() ? ref->name : ref->alias, label)) return ref->name;
    }
    return "";
}

// A result column named "Label.Column" (two tables share the name) stands for Column.
std::string baseColumnName(const std::string& resultName, const std::string& label) {
    if (resultName.size() > label.size() + 1 && namesEqual(resultName.substr(0, label.size()), label) &&
        resultName[label.size()] == '.')
        return resultName.substr(label.size() + 1);
    return resultName;
}

}  // namespace

Result<std::vector<CatalogColumn>> DatabaseCatalog::viewColumns(const std::string& name) {
    std::vector<CatalogColumn> out;
    const CatalogStoredQuery* stored = storedQuery(name);
    if (!stored || !stored->query.isOk() || !stored->query->isView()) return out;
    auto statement = sql::parseStatement(stored->query->sql);
    if (!statement.isOk() || statement->kind() != sql::StatementKind::Select) return out;
    const auto& select = std::get<sql::SelectStmt>(statement->body);

    sql::PlannedQuery planned;
    try {
        sql::DatabaseSource source(db_);
        sql::QueryParameters none;
        sql::ParamRegistry params(none);
        params.declare(statement->parameters);
        sql::Planner planner(source, params);
        planned = planner.planSelect(select, nullptr);
        // A name the view cannot resolve is a parameter Jet would ask for: no fixed columns.
        params.resolve();
    } catch (const JetException&) {
        return out;
    }

    ResultShape shapes = shapeResult(*statement, planned.columns, *this);
    for (size_t i = 0; i < planned.columns.size(); ++i) {
        CatalogColumn column;
        column.shape = shapes.columns[i];
        column.ordinal = static_cast<int32_t>(i + 1);
        const std::string& label = planned.sourceTables[i];
        std::string table = label.empty() ? "" : tableForLabel(select.cores[0].from, label);
        if (!table.empty()) {
            if (auto def = this->table(table); def.isOk()) {
                std::string base = baseColumnName(planned.columns[i].name, label);
                for (const auto& c : def->columns)
                    if (namesEqual(c.shape.name, base)) {
                        column.shape = c.shape;
                        column.shape.name = planned.columns[i].name;
                    }
            }
        }
        out.push_back(std::move(column));
    }
    return out;
}

}  // namespace jet::ado
