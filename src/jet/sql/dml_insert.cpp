// INSERT INTO t [(columns)] VALUES (...) and INSERT INTO t [(columns)] SELECT ...
#include "jet/common/name_compare.h"
#include "jet/sql/dml_internal.h"
#include "jet/sql/spill.h"
#include "jet/write/row_rules_errors.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

namespace {

[[noreturn]] void raiseRule(RuleError rule, std::initializer_list<std::string_view> args = {}) {
    Error e = ruleError(rule, args);
    raise(e.number, e.description);
}

// Positions in the table of the named columns; a name the table lacks is Jet's unknown field.
std::vector<size_t> targetColumns(const TableDef& table, const std::vector<std::string>& names) {
    std::vector<size_t> out;
    for (const auto& name : names) {
        int at = table.findColumn(name);
        if (at < 0) raiseRule(RuleError::UnknownInsertField, {name});
        for (size_t seen : out)
            if (seen == static_cast<size_t>(at))
                raise(err::SyntaxError, "INSERT INTO ステートメントでフィールド '" + name + "' が重複しています。");
        out.push_back(static_cast<size_t>(at));
    }
    return out;
}

void insertOne(TableEditor& editor, const std::vector<size_t>& columns, const Row& values) {
    size_t width = editor.table().columns.size();
    std::vector<Value> row(width);
    std::vector<bool> given(width, false);
    for (size_t i = 0; i < columns.size(); ++i) {
        row[columns[i]] = values[i];
        given[columns[i]] = true;
    }
    auto loc = editor.insertRow(row, given);
    if (!loc.isOk()) raise(loc.error());
}

int64_t insertValues(DmlContext& ctx, TableEditor& editor, const InsertStmt& insert, std::vector<size_t> columns) {
    BindScope none;
    std::vector<std::vector<BoundPtr>> bound;
    for (const auto& exprs : insert.rows) {
        if (exprs.size() != columns.size()) raiseRule(RuleError::ValueCountMismatch);
        std::vector<BoundPtr> row;
        for (const auto& e : exprs) row.push_back(ctx.planner.bind(*e, none));
        bound.push_back(std::move(row));
    }
    ctx.resolveParameters();
    for (const auto& exprs : bound) {
        Row values;
        for (const auto& e : exprs) values.push_back(evaluate(*e, EvalScope{}, ctx.exec));
        insertOne(editor, columns, values);
    }
    return static_cast<int64_t>(bound.size());
}

int64_t insertSelected(DmlContext& ctx, TableEditor& editor, const InsertStmt& insert, const Statement& statement,
                       std::vector<size_t> columns, bool named) {
    Statement query;
    query.parameters = statement.parameters;
    query.body = *insert.select;
    auto cursor = openQuery(ctx.catalog, query, ctx.params);
    if (!cursor.isOk()) raise(cursor.error());
    const auto& resultColumns = (*cursor)->columns();
    if (!named) {
        // Without a column list Jet matches the query's columns to the table's by name.
        std::vector<std::string> names;
        for (const auto& c : resultColumns) names.push_back(c.name);
        columns = targetColumns(editor.table(), names);
    } else if (resultColumns.size() != columns.size()) {
        raiseRule(RuleError::ValueCountMismatch);
    }
    // Every row is read before the first is added, so a query over the target table itself
    // never meets the rows it adds; past a budget they wait in a temporary file.
    RowSpool selected;
    Row row;
    while (true) {
        if (!(*cursor)->next(row)) {
            if (!(*cursor)->status().isOk()) raise((*cursor)->status().error());
            break;
        }
        selected.add(std::move(row));
        checkCancelled();
    }
    cursor->reset();
    int64_t added = static_cast<int64_t>(selected.size());
    auto rows = selected.finish();
    while (rows->next(row)) {
        checkCancelled();
        insertOne(editor, columns, row);
    }
    return added;
}

}  // namespace

int64_t runInsert(DmlContext& ctx, const InsertStmt& insert, const Statement& statement) {
    auto editor = openTarget(ctx.db, insert.table);
    const TableDef& table = editor->table();
    bool named = !insert.columns.empty();
    std::vector<size_t> columns;
    if (named) {
        columns = targetColumns(table, insert.columns);
    } else {
        for (size_t i = 0; i < table.columns.size(); ++i) columns.push_back(i);
    }
    if (insert.select) return insertSelected(ctx, *editor, insert, statement, std::move(columns), named);
    return insertValues(ctx, *editor, insert, std::move(columns));
}

}  // namespace jet::sql
