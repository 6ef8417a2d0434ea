#include "jet/ado/database_catalog.h"

#include <cctype>

#include "jet/ado/ado_errors.h"
#include "jet/ado/names.h"
#include "jet/catalog/lvprop_source.h"
#include "jet/catalog/relationship_source.h"
#include "jet/rows/table_cursor.h"

namespace jet::ado {
namespace {

std::string lowered(const std::string& s) {
    std::string out = s;
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A property value as the catalog shows it: text as stored, anything else in its text form.
std::optional<std::string> propertyText(const PropertyBlock* block, const char* name) {
    if (!block) return std::nullopt;
    const Property* p = block->find(name);
    if (!p || p->value.isNull()) return std::nullopt;
    if (p->value.kind() == ValueKind::Text) return p->value.asText();
    return propertyValueText(*p);
}

}  // namespace

ColumnShape DatabaseCatalog::shapeOf(const ColumnDef& c) const {
    ColumnShape s;
    s.name = c.name;
    s.type = c.type;
    bool wideText = db_.format().version == JetVersion::Jet4 && c.type == ColumnType::Text;
    s.maxLength = wideText ? c.length / 2 : c.length;
    s.precision = c.precision;
    s.scale = c.scale;
    // A Yes/No value lives in the row's null mask, so it can never be Null.
    s.nullable = c.isNullable() && c.type != ColumnType::Boolean;
    s.autoNumber = c.isAutoNumber() || c.isAutoGuid();
    s.fixedLength = (c.type == ColumnType::Text || c.type == ColumnType::Binary) && c.isFixed();
    return s;
}

Status DatabaseCatalog::loadQueries() {
    if (queries_) return Status::ok();
    auto all = readStoredQueries(db_.context(), db_.catalog());
    if (!all.isOk()) return all.error();
    queries_ = std::move(all.value());
    return Status::ok();
}

void DatabaseCatalog::forgetCached() {
    tables_.clear();
    queries_.reset();
}

const CatalogStoredQuery* DatabaseCatalog::storedQuery(const std::string& name) {
    if (!loadQueries()) return nullptr;
    for (const auto& q : *queries_)
        if (namesEqual(q.name, name)) return &q;
    return nullptr;
}

// Jet's own tables carry the high system bit; the tables Access adds for itself carry only the
// low one. A query is a view when it is a plain select without parameters; a query that cannot be
// rebuilt is judged by the type its catalog flags record.
ObjectClass DatabaseCatalog::classify(const CatalogEntry& e) {
    switch (e.type) {
        case object_type::Table:
            if (e.flags & object_flag::SystemObject) return ObjectClass::SystemTable;
            if (e.flags & object_flag::SystemObject2) return ObjectClass::AccessTable;
            return ObjectClass::Table;
        case object_type::LinkedTable: return ObjectClass::Link;
        case object_type::LinkedOdbcTable: return ObjectClass::PassThrough;
        default: break;
    }
    const CatalogStoredQuery* q = storedQuery(e.name);
    if (q && q->query.isOk()) return q->query->isView() ? ObjectClass::View : ObjectClass::Procedure;
    auto type = queryTypeFromObjectFlags(e.flags);
    return type == QueryType::Select ? ObjectClass::View : ObjectClass::Procedure;
}

Result<std::vector<CatalogObject>> DatabaseCatalog::objects() {
    if (Status s = loadQueries(); !s) return s.error();
    std::vector<CatalogObject> out;
    for (const auto& e : db_.catalog().entries()) {
        switch (e.type) {
            case object_type::Table:
            case object_type::LinkedTable:
            case object_type::LinkedOdbcTable:
            case object_type::Query:
                break;
            default:
                continue;
        }
        CatalogObject o;
        o.name = e.name;
        o.objectClass = classify(e);
        o.created = e.dateCreate;
        o.modified = e.dateUpdate;
        if (auto props = readObjectProperties(e, db_.codec()); props.isOk())
            o.description = propertyText(props->object(), "Description");
        out.push_back(std::move(o));
    }
    return out;
}

Result<CatalogTable> DatabaseCatalog::table(const std::string& name) {
    std::string key = lowered(name);
    if (auto it = tables_.find(key); it != tables_.end()) return it->second;
    auto def = db_.tableDef(name);
    if (!def.isOk()) return def.error();
    const CatalogEntry* entry = db_.catalog().find(name, object_type::Table);
    std::optional<PropertyMap> props;
    if (entry) {
        if (auto p = readObjectProperties(*entry, db_.codec()); p.isOk()) props = std::move(p.value());
    }

    CatalogTable t;
    t.name = entry ? entry->name : def->name;
    int ordinal = 0;
    for (const auto& c : def->columns) {
        CatalogColumn column;
        column.shape = shapeOf(c);
        column.ordinal = ++ordinal;
        const PropertyBlock* block = props ? props->part(c.name) : nullptr;
        // Access keeps "Required" as a property, not in the column flags; Jet enforces both.
        if (const Property* required = block ? block->find("Required") : nullptr;
            required && required->value.kind() == ValueKind::Boolean && required->value.asBoolean())
            column.shape.nullable = false;
        column.defaultValue = propertyText(block, "DefaultValue");
        column.description = propertyText(block, "Description");
        t.columns.push_back(std::move(column));
    }
    for (const auto& index : def->logicalIndexes) {
        // The referenced side of a relationship keeps a hidden index of its own (named ".rX");
        // it is Jet's bookkeeping, not an index of the table.
        if (index.isForeignKey() && index.foreignKey && index.foreignKey->relatedTableType == 1) continue;
        CatalogIndex i;
        i.name = index.name;
        i.primaryKey = index.isPrimary();
        i.unique = index.isUnique();
        i.ignoreNulls = index.ignoresNulls();
        i.disallowNulls = index.isRequired();
        i.foreignKey = index.isForeignKey();
        for (const auto& col : index.columns) {
            if (col.columnIndex < 0 || col.columnIndex >= static_cast<int>(def->columns.size())) continue;
            i.columns.push_back({def->columns[static_cast<size_t>(col.columnIndex)].name, col.ascending});
        }
        t.indexes.push_back(std::move(i));
    }
    tables_[key] = t;
    return t;
}

Result<CatalogQuery> DatabaseCatalog::query(const std::string& name) {
    if (Status s = loadQueries(); !s) return s.error();
    const CatalogStoredQuery* q = storedQuery(name);
    if (!q) return Error(err::NoSuchTable, "クエリ '" + name + "' が見つかりません。");
    if (!q->query.isOk()) return q->query.error();
    return CatalogQuery{q->name, q->query->sql};
}

Result<std::vector<CatalogRelationship>> DatabaseCatalog::relationships() {
    auto all = readRelationships(db_.context(), db_.catalog());
    if (!all.isOk()) return all.error();
    std::vector<CatalogRelationship> out;
    for (const auto& r : *all) {
        CatalogRelationship c;
        c.name = r.name;
        c.foreignTable = r.foreignTable;
        c.foreignColumns = r.foreignColumns;
        c.primaryTable = r.primaryTable;
        c.primaryColumns = r.primaryColumns;
        c.enforced = r.enforced();
        c.cascadeUpdate = r.cascadeUpdate();
        c.cascadeDelete = r.cascadeDelete();
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace jet::ado
