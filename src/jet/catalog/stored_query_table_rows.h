#pragma once
// All rows of one small system table (MSysQueries, MSysRelationships), read whole, with columns
// looked up by name so that Jet 3 and Jet 4 layouts of the same table read alike.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/catalog/catalog.h"
#include "jet/storage/file_context.h"

namespace jet {

struct SystemTableRows {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;

    // Position of a column (case-insensitive), or -1 when this version of the table lacks it.
    int column(std::string_view name) const;
};

// A table the catalog does not list reads as no rows; a damaged one is an error.
Result<SystemTableRows> readSystemTableRows(const FileContext& ctx, const Catalog& catalog, std::string_view table);

// Cell readers that tolerate a missing column (-1) and Null.
std::string cellText(const std::vector<Value>& row, int column);
std::optional<int64_t> cellInteger(const std::vector<Value>& row, int column);
Bytes cellBytes(const std::vector<Value>& row, int column);

}  // namespace jet
