#pragma once
// The SQL engine's view of an open jet::Database: local tables as row sources (with seeks on
// indexes over numbers and dates, and text equality, ranges and LIKE prefixes on indexes in the
// General sort orders) and stored select, union and crosstab queries as views.
#include <memory>
#include <optional>
#include <string>

#include "jet/sql/data_source.h"
#include "jet/catalog/database.h"

namespace jet::sql {

// A stored row's place as the row cursors of these tables report it (RowCursor::location), and
// back; nullopt for a value that names no place (the Null of a row an outer join made up).
Value rowLocationValue(RowLocation loc);
std::optional<RowLocation> rowLocationFrom(const Value& v);

class DatabaseSource : public SqlCatalog {
public:
    explicit DatabaseSource(Database& db) : db_(db) {}

    std::shared_ptr<TableSource> openTable(std::string_view name) override;
    std::optional<std::string> viewSql(std::string_view name) override;
    const Collation* collation() const override { return &db_.collation(); }

private:
    Database& db_;
};

}  // namespace jet::sql
