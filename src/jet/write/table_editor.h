#pragma once
// The rules layer over TableWriter that SQL statements and the recordset's AddNew/Update share:
// values converted to their columns' types, default values for columns left out, Required and
// AllowZeroLength, and the enforced relationships — a foreign key must find its referenced row,
// a referenced row with related rows is refused or, where the relationship says so, its related
// rows are updated or deleted with it. Errors carry Jet's numbers and Japanese descriptions.
// Use it inside runAtomically(): a refusal in the middle of a cascade leaves pages half-changed
// until the statement's transaction is rolled back.
//
//   Status s = jet::runAtomically(db, [&]() -> jet::Status {
//       auto editor = jet::TableEditor::open(db, "Orders");
//       if (!editor) return editor.error();
//       std::vector<jet::Value> row(columnCount);
//       std::vector<bool> given(columnCount, false);
//       row[1] = jet::Value::text("ALFKI"), given[1] = true;
//       return (*editor)->insertRow(row, given).status();
//   });
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/tabledef/table_def.h"
#include "jet/rows/table_cursor.h"
#include "jet/write/row_rules.h"
#include "jet/write/row_rules_validation.h"

namespace jet {

class Database;
class TableWriter;
struct EditSession;
struct Relationship;

class TableEditor {
public:
    // Refuses system tables (Jet keeps them read-only) and tables TableWriter cannot write.
    static Result<std::unique_ptr<TableEditor>> open(Database& db, std::string_view tableName);
    ~TableEditor();
    TableEditor(const TableEditor&) = delete;
    TableEditor& operator=(const TableEditor&) = delete;

    const TableDef& table() const;
    const std::vector<ColumnRules>& rules() const { return rules_; }

    // values: one per column, of any type that converts to the column's. A column whose `given`
    // flag is false gets its default value (an autonumber its next number). On success `values`
    // holds the row as it was stored.
    Result<RowLocation> insertRow(std::vector<Value>& values, const std::vector<bool>& given);
    // The row as it is now, or nullopt when it has been deleted (by a cascade, say).
    Result<std::optional<std::vector<Value>>> currentRow(RowLocation loc);
    // newValues: the whole row as it should be. A row that is gone already is left alone.
    Status updateRow(RowLocation loc, std::vector<Value> newValues);
    Status deleteRow(RowLocation loc);
    // Empties the table; rows referenced by other tables go one by one through deleteRow's rules.
    Result<uint64_t> deleteAllRows();

private:
    TableEditor(EditSession& session, std::unique_ptr<TableWriter> writer, std::vector<ColumnRules> rules,
                std::string tableRule, std::string tableRuleText);
    static Result<std::unique_ptr<TableEditor>> openIn(EditSession& session, std::string_view tableName);

    Result<std::vector<Value>> convertRow(const std::vector<Value>& values, const std::vector<bool>& check);
    // The validation rules of the columns flagged in `changed`, then the table's own rule.
    Status checkValidationRules(const std::vector<Value>& row, const std::vector<bool>& changed);
    Status requireReferencedRows(const std::vector<Value>& row, const std::vector<Value>* oldRow);
    Status cascadeToRelatedRows(RowLocation loc, const std::vector<Value>& oldRow, const std::vector<Value>* newRow);

    EditSession& session_;
    std::unique_ptr<EditSession> ownSession_;  // set on the editor the caller opened
    std::unique_ptr<TableWriter> writer_;
    std::vector<ColumnRules> rules_;
    std::string tableRule_, tableRuleText_;
    std::optional<std::vector<ValidationRule>> validation_;  // compiled when first needed
    friend struct EditSession;
};

}  // namespace jet
