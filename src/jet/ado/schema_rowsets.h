#pragma once
// OpenSchema: the schema rowsets of a catalog, with the OLE DB column names, the restriction
// positions of OLE DB and the Jet provider's row order.
#include <memory>
#include <string>
#include <vector>

#include "jet/ado/ado_types.h"
#include "jet/ado/catalog_source.h"
#include "jet/ado/recordset.h"

namespace jet::ado {

Result<std::unique_ptr<Recordset>> openSchemaRowset(CatalogSource& catalog, Provider provider, Schema schema,
                                                    const std::vector<std::string>& restrictions);

}  // namespace jet::ado
