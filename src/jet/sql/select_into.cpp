/*
 * Runs SELECT … INTO on a copy of the statement: the INTO target is taken out of its single SELECT
 * core, refused if it already exists, and the rest runs as a plain query inside runDefinition.
 * Within that callback the cursor's result columns become a CreateTableStmt, each mapped to a DDL
 * type by typeFor. The rows are then inserted one by one through a TableEditor and counted. The
 * first failure from the query, the table creation, an insert or the cursor's final status is
 * returned as the callback's Status, and the count is returned only when that Status is good.
 */
#include "jet/sql/select_into.h"

#include "jet/catalog/database.h"
#include "jet/schema/definition_statement.h"
#include "jet/schema/table_definition.h"
#include "jet/sql/database_source.h"
#include "jet/sql/executor.h"
#include "jet/write/table_editor.h"

namespace jet::sql {

namespace {

// The DDL type of a result column; text of unknown width takes the widest text column.
TypeSpec typeFor(ColumnType type) {
    switch (type) {
    case ColumnType::Boolean: return {"YESNO", {}};
    case ColumnType::Byte: return {"BYTE", {}};
    case ColumnType::Integer: return {"SHORT", {}};
    case ColumnType::Long: return {"LONG", {}};
    case ColumnType::Currency: return {"CURRENCY", {}};
    case ColumnType::Single: return {"SINGLE", {}};
    case ColumnType::Double: return {"DOUBLE", {}};
    case ColumnType::DateTime: return {"DATETIME", {}};
    case ColumnType::Binary: return {"BINARY", {}};
    case ColumnType::Memo: return {"MEMO", {}};
    case ColumnType::OLE: return {"LONGBINARY", {}};
    case ColumnType::Guid: return {"GUID", {}};
    case ColumnType::Numeric: return {"DECIMAL", {28, 10}};
    default: return {"VARCHAR", {255}};
    }
}

}  // namespace

Result<int64_t> executeSelectInto(Database& db, const Statement& statement, const QueryParameters& params) {
    // Copied so the INTO target can be cleared without changing the caller's statement.
    Statement query = statement;
    auto& select = std::get<SelectStmt>(query.body);
    // std::get throws unless the body holds a SelectStmt; a UNION (several cores) or a SELECT
    // without INTO is refused.
    if (select.cores.size() != 1 || select.cores[0].intoTable.empty())
        return Error(err::SyntaxError, "SELECT … INTO は 1 つの SELECT にだけ使えます。");
    const std::string target = select.cores[0].intoTable;
    // Cleared so the query opened below carries no INTO target.
    select.cores[0].intoTable.clear();
    if (db.catalog().find(target)) return Error(err::DuplicateObject, "テーブル '" + target + "' は既に存在します。");

    int64_t copied = 0;
    Status s = runDefinition(db, [&]() -> Status {
        DatabaseSource source(db);
        auto cursor = openQuery(source, query, params);
        if (!cursor.isOk()) return cursor.error();
        CreateTableStmt create;
        create.name = target;
        for (const auto& c : (*cursor)->columns()) {
            ColumnDef column;
            column.name = c.name;
            column.type = typeFor(c.type);
            create.columns.push_back(std::move(column));
        }
        if (Status made = createTable(db, create); !made) return made;
        auto editor = TableEditor::open(db, target);
        if (!editor.isOk()) return editor.error();
        // Every column gets a value from each row, because the new table's columns match the
        // cursor's columns one to one.
        const std::vector<bool> given(create.columns.size(), true);
        Row row;
        while ((*cursor)->next(row)) {
            if (auto placed = (*editor)->insertRow(row, given); !placed.isOk()) return placed.error();
            ++copied;
        }
        // next() returns false both at the end and on failure; status() tells the two apart.
        return (*cursor)->status();
    });
    if (!s) return s.error();
    return copied;
}

}  // namespace jet::sql
