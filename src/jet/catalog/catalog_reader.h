#pragma once
// Loads the catalog from the rows of MSysObjects, whose definition always sits at page 2.
#include "jet/catalog/catalog.h"
#include "jet/storage/file_context.h"

namespace jet {

// Raises a jet::Error when MSysObjects cannot be read.
Catalog readCatalog(const FileContext& ctx);

}  // namespace jet
