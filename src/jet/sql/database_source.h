#pragma once
// The SQL engine's view of an open jet::Database: local tables as row sources (with seeks on
// indexes over numbers and dates, and text equality on indexes in the General sort orders) and
// stored select, union and crosstab queries as views.
#include <memory>
#include <string>

#include "jet/sql/data_source.h"
#include "jet/table/database.h"

namespace jet::sql {

class DatabaseSource : public SqlCatalog {
public:
    explicit DatabaseSource(Database& db) : db_(db) {}

    std::shared_ptr<TableSource> openTable(std::string_view name) override;
    std::optional<std::string> viewSql(std::string_view name) override;

private:
    Database& db_;
};

}  // namespace jet::sql
