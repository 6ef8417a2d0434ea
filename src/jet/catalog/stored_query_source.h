#pragma once
// The stored queries of an open database: MSysQueries rows, grouped per query and rebuilt.
#include <string>
#include <string_view>
#include <vector>

#include "jet/catalog/catalog.h"
#include "jet/catalog/stored_query.h"
#include "jet/catalog/stored_query_table_rows.h"
#include "jet/storage/file_context.h"

namespace jet {

struct CatalogStoredQuery {
    std::string name;
    int32_t objectId = 0;
    uint32_t objectFlags = 0;
    bool system = false;          // Access's own row-source queries (~sq_...) and other system objects
    Result<StoredQuery> query;    // one damaged query does not hide the others
};

// The rows of MSysQueries as QueryRow values, in stored order.
std::vector<QueryRow> queryRowsOf(const SystemTableRows& msysQueries);

// Every query of the catalog, in catalog order. Fails only when MSysQueries itself cannot be read.
Result<std::vector<CatalogStoredQuery>> readStoredQueries(const FileContext& ctx, const Catalog& catalog);

// One query by name (case-insensitive); an error when there is no such query.
Result<StoredQuery> readStoredQuery(const FileContext& ctx, const Catalog& catalog, std::string_view name);

}  // namespace jet
