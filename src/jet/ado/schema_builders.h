#pragma once
// Builders of the rows of each schema rowset from a catalog. The dispatcher in schema_rowsets.cpp
// filters by the restrictions and sorts; a builder may use a restriction to read less.
#include <map>
#include <string>
#include <vector>

#include "jet/ado/ado_types.h"
#include "jet/ado/catalog_source.h"
#include "jet/common/error.h"
#include "jet/common/value.h"

namespace jet::ado {

using SchemaRows = std::vector<std::vector<Value>>;

struct RowsetRequest {
    Schema schema;
    Provider provider;
    std::map<std::string, std::string> restrictions;  // column -> wanted value, non-empty only

    // The wanted value of a restriction column, or empty when there is none.
    std::string wanted(const std::string& column) const {
        auto it = restrictions.find(column);
        return it == restrictions.end() ? std::string() : it->second;
    }
};

const char* tableTypeName(ObjectClass c);
// The tables (not views, links or procedures) that the table-based rowsets cover.
Result<std::vector<CatalogObject>> tablesOf(CatalogSource& catalog, const std::string& onlyName);

Result<SchemaRows> buildTablesRows(CatalogSource& catalog, const RowsetRequest& request);
Result<SchemaRows> buildViewsRows(CatalogSource& catalog, const RowsetRequest& request);
Result<SchemaRows> buildProceduresRows(CatalogSource& catalog, const RowsetRequest& request);
Result<SchemaRows> buildColumnsRows(CatalogSource& catalog, const RowsetRequest& request);
Result<SchemaRows> buildIndexesRows(CatalogSource& catalog, const RowsetRequest& request);
Result<SchemaRows> buildTableConstraintsRows(CatalogSource& catalog, const RowsetRequest& request);
Result<SchemaRows> buildConstraintColumnUsageRows(CatalogSource& catalog, const RowsetRequest& request);
Result<SchemaRows> buildForeignKeysRows(CatalogSource& catalog, const RowsetRequest& request);

}  // namespace jet::ado
