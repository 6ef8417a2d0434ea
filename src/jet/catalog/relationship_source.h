#pragma once
// The relationships of an open database, from MSysRelationships.
#include <vector>

#include "jet/catalog/catalog.h"
#include "jet/catalog/relationship.h"
#include "jet/catalog/stored_query_table_rows.h"
#include "jet/storage/file_context.h"

namespace jet {

std::vector<RelationshipRow> relationshipRowsOf(const SystemTableRows& msysRelationships);

// Every relationship, Jet's own (between MSys tables) included, in stored order.
Result<std::vector<Relationship>> readRelationships(const FileContext& ctx, const Catalog& catalog);

}  // namespace jet
