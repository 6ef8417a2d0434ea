#pragma once
// The catalog facts of an open jet::Database, as the schema rowsets need them.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet/ado/catalog_source.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/catalog/database.h"

namespace jet::ado {

class DatabaseCatalog : public CatalogSource {
public:
    explicit DatabaseCatalog(Database& db) : db_(db), generation_(db.catalogGeneration()) {}

    Result<std::vector<CatalogObject>> objects() override;
    Result<CatalogTable> table(const std::string& name) override;
    Result<CatalogQuery> query(const std::string& name) override;
    Result<std::vector<CatalogRelationship>> relationships() override;
    // schema_view_columns.cpp
    Result<std::vector<CatalogColumn>> viewColumns(const std::string& name) override;
    const sql::Collation* collation() const override { return &db_.collation(); }

    // The column shape of a table column as the providers describe it.
    ColumnShape shapeOf(const ColumnDef& column) const;
    // The stored query of that name, rebuilt once and kept.
    const CatalogStoredQuery* storedQuery(const std::string& name);

private:
    Status loadQueries();
    ObjectClass classify(const CatalogEntry& entry);
    // Drops what was kept once a statement (through any connection to the file) changed the
    // catalog, or another program changed the file.
    void forgetIfChanged();

    Database& db_;
    std::optional<std::vector<CatalogStoredQuery>> queries_;
    std::map<std::string, CatalogTable> tables_;  // by lower-cased name
    uint64_t generation_ = 0;                     // of the database catalog the above came from
};

}  // namespace jet::ado
