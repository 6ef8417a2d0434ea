#pragma once
// A SQLite database being filled by `qrnl convert`: statements, and a table's rows streamed from
// the engine through one prepared INSERT, committed in batches so memory stays flat.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "jet/catalog/database.h"

namespace qrnl {

class SqliteTarget {
public:
    SqliteTarget() = default;
    ~SqliteTarget();
    SqliteTarget(const SqliteTarget&) = delete;
    SqliteTarget& operator=(const SqliteTarget&) = delete;

    jet::Status open(const std::string& path);
    jet::Status execute(const std::string& sql);
    // Copies every row of `table`; counts them into `rows`.
    jet::Status copyRows(jet::Database& db, const jet::TableDef& table, uint64_t& rows);
    jet::Status close();

private:
    jet::Error lastError(const std::string& what) const;

    sqlite3* db_ = nullptr;
};

}  // namespace qrnl
