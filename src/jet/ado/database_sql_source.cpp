#include "jet/ado/database_sql_source.h"

#include "jet/table/table_cursor.h"

namespace jet::ado {
namespace {

class TableRows : public sql::RowCursor {
public:
    TableRows(std::shared_ptr<const TableDef> def, const FileContext& ctx) : def_(std::move(def)), cursor_(ctx, *def_) {}
    bool next(sql::Row& row) override {
        if (cursor_.next()) {
            row = cursor_.values();
            return true;
        }
        if (!cursor_.status()) raise(cursor_.status().error().number, cursor_.status().error().description);
        return false;
    }

private:
    std::shared_ptr<const TableDef> def_;  // the cursor refers to it
    TableCursor cursor_;
};

// A table read in storage order. It offers no indexes, so every plan scans; index seeks come with
// the index engine's adapter.
class TableSourceOverDatabase : public sql::TableSource {
public:
    TableSourceOverDatabase(Database& db, TableDef def, const DatabaseCatalog& catalog)
        : db_(db), def_(std::make_shared<const TableDef>(std::move(def))) {
        for (const auto& c : def_->columns) {
            ColumnShape shape = catalog.shapeOf(c);
            int size = c.type == ColumnType::Text || c.type == ColumnType::Binary ? shape.maxLength : 0;
            columns_.push_back({c.name, c.type, size});
        }
    }
    const std::string& name() const override { return def_->name; }
    const std::vector<sql::SourceColumn>& columns() const override { return columns_; }
    const std::vector<sql::SourceIndex>& indexes() const override { return indexes_; }
    std::unique_ptr<sql::RowCursor> scan() override { return std::make_unique<TableRows>(def_, db_.context()); }
    std::unique_ptr<sql::RowCursor> seek(size_t, const std::optional<sql::KeyBound>&,
                                         const std::optional<sql::KeyBound>&) override {
        return scan();
    }
    int64_t rowCount() const override { return def_->rowCount; }

private:
    Database& db_;
    std::shared_ptr<const TableDef> def_;
    std::vector<sql::SourceColumn> columns_;
    std::vector<sql::SourceIndex> indexes_;
};

}  // namespace

std::shared_ptr<sql::TableSource> DatabaseSqlCatalog::openTable(std::string_view name) {
    const CatalogEntry* entry = db_.catalog().find(name, object_type::Table);
    if (!entry) return nullptr;
    auto def = db_.tableDef(entry->name);
    if (!def) raise(def.error().number, def.error().description);
    return std::make_shared<TableSourceOverDatabase>(db_, std::move(def.value()), catalog_);
}

std::optional<std::string> DatabaseSqlCatalog::viewSql(std::string_view name) {
    const CatalogStoredQuery* q = catalog_.storedQuery(std::string(name));
    if (!q || !q->query) return std::nullopt;
    switch (q->query->type) {
        case QueryType::Select:
        case QueryType::Union:
        case QueryType::Crosstab:
            return q->query->sql;
        default:
            return std::nullopt;
    }
}

}  // namespace jet::ado
