#pragma once
// The SQL engine's view of an open jet::Database: its tables as row sources and its select
// queries as views.
#include <map>
#include <memory>
#include <string>

#include "jet/ado/database_catalog.h"
#include "jet/sql/data_source.h"
#include "jet/table/database.h"

namespace jet::ado {

class DatabaseSqlCatalog : public sql::SqlCatalog {
public:
    DatabaseSqlCatalog(Database& db, DatabaseCatalog& catalog) : db_(db), catalog_(catalog) {}
    std::shared_ptr<sql::TableSource> openTable(std::string_view name) override;
    std::optional<std::string> viewSql(std::string_view name) override;

private:
    Database& db_;
    DatabaseCatalog& catalog_;
};

}  // namespace jet::ado
