#include "jet/write/table_editor.h"

#include "jet/catalog/lvprop_source.h"
#include "jet/common/name_compare.h"
#include "jet/catalog/database.h"
#include "jet/rows/row_decoder.h"
#include "jet/write/row_rules_defaults.h"
#include "jet/write/row_rules_errors.h"
#include "jet/write/table_editor_session.h"
#include "jet/write/table_writer.h"

namespace jet {

namespace {

constexpr uint8_t kSystemTableType = 0x53;

bool isAutomatic(const ColumnDef& c) { return c.isAutoNumber() || c.isAutoGuid(); }

bool isSelfReference(const Relationship& r) { return sameName(r.foreignTable, r.primaryTable); }

}  // namespace

TableEditor::TableEditor(EditSession& session, std::unique_ptr<TableWriter> writer, std::vector<ColumnRules> rules,
                         std::string tableRule, std::string tableRuleText)
    : session_(session), writer_(std::move(writer)), rules_(std::move(rules)), tableRule_(std::move(tableRule)),
      tableRuleText_(std::move(tableRuleText)) {}

TableEditor::~TableEditor() = default;

const TableDef& TableEditor::table() const { return writer_->table(); }

Result<std::unique_ptr<TableEditor>> TableEditor::open(Database& db, std::string_view tableName) {
    auto session = std::make_unique<EditSession>(db);
    auto editor = openIn(*session, tableName);
    if (!editor.isOk()) return editor.error();
    (*editor)->ownSession_ = std::move(session);
    (*editor)->session_.first = editor->get();
    return editor;
}

Result<std::unique_ptr<TableEditor>> TableEditor::openIn(EditSession& session, std::string_view tableName) {
    Database& db = session.db;
    const CatalogEntry* entry = db.catalog().find(tableName, object_type::Table);
    if (!entry) return Error(err::NoSuchTable, "テーブル '" + std::string(tableName) + "' が見つかりません。");
    auto def = db.tableDef(entry->name);
    if (!def.isOk()) return def.error();
    if (def->tableType == kSystemTableType) return ruleError(RuleError::ReadOnlyObject);
    std::optional<PropertyMap> properties;
    if (auto p = readObjectProperties(*entry, db.codec()); p.isOk()) properties = std::move(p.value());
    else return p.error();
    auto writer = TableWriter::open(db, entry->name);
    if (!writer.isOk()) return writer.error();
    auto rules = columnRulesOf(*def, properties ? &*properties : nullptr);
    std::string tableRule, tableRuleText;
    if (const PropertyBlock* own = properties ? properties->object() : nullptr) {
        if (const Property* p = own->find("ValidationRule"); p && p->value.kind() == ValueKind::Text)
            tableRule = p->value.asText();
        if (const Property* p = own->find("ValidationText"); p && p->value.kind() == ValueKind::Text)
            tableRuleText = p->value.asText();
    }
    return std::unique_ptr<TableEditor>(new TableEditor(session, std::move(writer.value()), std::move(rules),
                                                        std::move(tableRule), std::move(tableRuleText)));
}

// Converts every value to its column's type and applies Required/AllowZeroLength to the columns
// flagged in `check`.
Result<std::vector<Value>> TableEditor::convertRow(const std::vector<Value>& values, const std::vector<bool>& check) {
    const TableDef& def = table();
    if (values.size() != def.columns.size())
        return Error(err::Generic, "行の値の数がテーブル '" + def.name + "' のフィールドの数と一致しません。");
    std::vector<Value> row;
    row.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const ColumnDef& column = def.columns[i];
        auto converted = toColumnValue(values[i], column, session_.db.codec());
        if (!converted.isOk()) return converted.error();
        if (check[i] && !(isAutomatic(column) && converted->isNull())) {
            if (Status s = checkColumnValue(*converted, column, rules_[i], def.name); !s) return s.error();
        }
        row.push_back(std::move(converted.value()));
    }
    return row;
}

Status TableEditor::checkValidationRules(const std::vector<Value>& row, const std::vector<bool>& changed) {
    if (!validation_) {
        std::vector<ValidationRule> compiled;
        for (size_t i = 0; i < rules_.size(); ++i) {
            if (rules_[i].validationRule.empty()) continue;
            auto rule = ValidationRule::compile(table(), i, rules_[i].validationRule, rules_[i].validationText);
            if (!rule.isOk()) return rule.error();
            compiled.push_back(std::move(rule.value()));
        }
        if (!tableRule_.empty()) {
            auto rule = ValidationRule::compile(table(), std::nullopt, tableRule_, tableRuleText_);
            if (!rule.isOk()) return rule.error();
            compiled.push_back(std::move(rule.value()));
        }
        validation_ = std::move(compiled);
    }
    for (const ValidationRule& rule : *validation_) {
        if (rule.column() && !changed[*rule.column()]) continue;
        if (Status s = rule.check(row); !s) return s;
    }
    return Status::ok();
}

// Every foreign key of the row must find its referenced row; on an update only the keys that
// changed are looked up again.
Status TableEditor::requireReferencedRows(const std::vector<Value>& row, const std::vector<Value>* oldRow) {
    auto keys = session_.foreignKeys();
    if (!keys.isOk()) return keys.error();
    for (const Relationship* r : (*keys)->referencing(table().name)) {
        auto positions = columnPositions(table(), r->foreignColumns);
        if (!positions.isOk()) return positions.error();
        std::vector<Value> key = keyOf(row, *positions);
        if (key.empty()) continue;
        if (oldRow && key == keyOf(*oldRow, *positions)) continue;
        if (session_.knownKey(*r, key)) continue;
        auto referenced = session_.db.tableDef(r->primaryTable);
        if (!referenced.isOk()) return referenced.error();
        auto referencedPositions = columnPositions(*referenced, r->primaryColumns);
        if (!referencedPositions.isOk()) return referencedPositions.error();
        // A row may refer to itself (an employee who is their own manager).
        if (isSelfReference(*r) && sameKey(key, keyOf(row, *referencedPositions))) continue;
        auto exists = rowWithKeyExists(session_.db, *referenced, *referencedPositions, key);
        if (!exists.isOk()) return exists.error();
        if (!*exists) return ruleError(RuleError::RelatedRecordRequired, {r->primaryTable});
        session_.rememberKey(*r, key);
    }
    return Status::ok();
}

// Before a referenced row changes its key (newRow) or goes (newRow null): its related rows are
// refused, or updated / deleted with it where the relationship cascades. Runs after the row itself
// was written, so cascaded rows find their new referenced key.
Status TableEditor::cascadeToRelatedRows(RowLocation loc, const std::vector<Value>& oldRow,
                                         const std::vector<Value>* newRow) {
    auto keys = session_.foreignKeys();
    if (!keys.isOk()) return keys.error();
    for (const Relationship* r : (*keys)->referencedBy(table().name)) {
        auto positions = columnPositions(table(), r->primaryColumns);
        if (!positions.isOk()) return positions.error();
        std::vector<Value> oldKey = keyOf(oldRow, *positions);
        if (oldKey.empty()) continue;
        if (newRow && oldKey == keyOf(*newRow, *positions)) continue;
        auto related = session_.editorFor(r->foreignTable);
        if (!related.isOk()) return related.error();
        TableEditor& child = **related;
        auto childPositions = columnPositions(child.table(), r->foreignColumns);
        if (!childPositions.isOk()) return childPositions.error();
        auto rows = findRowsByKey(session_.db, child.table(), *childPositions, oldKey);
        if (!rows.isOk()) return rows.error();
        for (const FoundRow& found : *rows) {
            if (&child == this && found.location == loc) continue;
            bool cascades = newRow ? r->cascadeUpdate() : r->cascadeDelete();
            if (!cascades) return ruleError(RuleError::RelatedRecordsExist, {r->foreignTable});
            if (!newRow) {
                if (Status s = child.deleteRow(found.location); !s) return s;
                continue;
            }
            auto current = child.currentRow(found.location);
            if (!current.isOk()) return current.error();
            if (!*current) continue;
            std::vector<Value> changed = std::move(**current);
            std::vector<Value> newKey = keyOf(*newRow, *positions);
            for (size_t k = 0; k < childPositions->size(); ++k)
                changed[(*childPositions)[k]] = k < newKey.size() ? newKey[k] : Value();
            if (Status s = child.updateRow(found.location, std::move(changed)); !s) return s;
        }
    }
    return Status::ok();
}

Result<RowLocation> TableEditor::insertRow(std::vector<Value>& values, const std::vector<bool>& given) {
    const TableDef& def = table();
    if (values.size() != def.columns.size() || given.size() != def.columns.size())
        return Error(err::Generic, "行の値の数がテーブル '" + def.name + "' のフィールドの数と一致しません。");
    for (size_t i = 0; i < values.size(); ++i) {
        if (given[i]) continue;
        values[i] = Value();
        if (isAutomatic(def.columns[i]) || rules_[i].defaultValue.empty()) continue;
        auto value = evaluateDefaultValue(rules_[i].defaultValue);
        if (!value.isOk()) return value.error();
        values[i] = std::move(value.value());
    }
    std::vector<bool> all(values.size(), true);
    auto row = convertRow(values, all);
    if (!row.isOk()) return row.error();
    if (Status s = checkValidationRules(*row, all); !s) return s.error();
    if (Status s = requireReferencedRows(*row, nullptr); !s) return s.error();
    auto loc = writer_->insertRow(*row);
    if (!loc.isOk()) return loc.error();
    values = std::move(row.value());
    return loc;
}

Result<std::optional<std::vector<Value>>> TableEditor::currentRow(RowLocation loc) {
    return guarded([&]() -> std::optional<std::vector<Value>> {
        RowDecoder decoder(session_.db.context(), table());
        std::vector<Value> row;
        if (!readRowAt(session_.db.context(), table(), decoder, loc, row)) return std::nullopt;
        return row;
    });
}

Status TableEditor::updateRow(RowLocation loc, std::vector<Value> newValues) {
    auto current = currentRow(loc);
    if (!current.isOk()) return current.error();
    if (!*current) return Status::ok();
    const std::vector<Value>& oldRow = **current;
    const TableDef& def = table();
    if (newValues.size() != def.columns.size())
        return Error(err::Generic, "行の値の数がテーブル '" + def.name + "' のフィールドの数と一致しません。");
    // Only the columns the change touches answer to Required and AllowZeroLength, as in Jet,
    // where a row saved before a rule was added keeps its old values.
    std::vector<bool> changed(newValues.size());
    for (size_t i = 0; i < newValues.size(); ++i) changed[i] = !(newValues[i] == oldRow[i]);
    auto row = convertRow(newValues, changed);
    if (!row.isOk()) return row.error();
    for (size_t i = 0; i < row->size(); ++i)
        if (isAutomatic(def.columns[i]) && !((*row)[i] == oldRow[i]))
            return ruleError(RuleError::FieldNotUpdatable, {def.columns[i].name});
    if (*row == oldRow) return Status::ok();
    if (Status s = checkValidationRules(*row, changed); !s) return s;
    if (Status s = requireReferencedRows(*row, &oldRow); !s) return s;
    std::vector<Value> before = oldRow;
    if (auto moved = writer_->updateRow(loc, *row); !moved.isOk()) return moved.error();
    session_.forgetKeys();
    return cascadeToRelatedRows(loc, before, &*row);
}

Status TableEditor::deleteRow(RowLocation loc) {
    auto current = currentRow(loc);
    if (!current.isOk()) return current.error();
    if (!*current) return Status::ok();
    if (Status s = writer_->deleteRow(loc); !s) return s;
    session_.forgetKeys();
    return cascadeToRelatedRows(loc, **current, nullptr);
}

Result<uint64_t> TableEditor::deleteAllRows() {
    auto keys = session_.foreignKeys();
    if (!keys.isOk()) return keys.error();
    bool referenced = false;
    for (const Relationship* r : (*keys)->referencedBy(table().name)) {
        if (isSelfReference(*r)) continue;
        auto related = session_.db.tableDef(r->foreignTable);
        if (!related.isOk()) return related.error();
        if (related->rowCount > 0) referenced = true;
    }
    if (!referenced) {
        session_.forgetKeys();
        return writer_->deleteAllRows();
    }
    std::vector<RowLocation> rows;
    {
        TableCursor cursor = session_.db.openCursor(table());
        cursor.setWantedColumns(std::vector<bool>(table().columns.size(), false));
        while (cursor.next()) rows.push_back(cursor.location());
        if (!cursor.status()) return cursor.status().error();
    }
    uint64_t deleted = 0;
    for (RowLocation loc : rows) {
        auto live = currentRow(loc);
        if (!live.isOk()) return live.error();
        if (!*live) continue;
        if (Status s = deleteRow(loc); !s) return s.error();
        ++deleted;
    }
    return deleted;
}

}  // namespace jet
