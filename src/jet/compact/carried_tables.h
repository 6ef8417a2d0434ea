#pragma once
// Which tables of the original a compaction copies as tables: every local table, Access's own
// system tables included (MSysAccessObjects, MSysAccessStorage, MSysNavPane…, MSysIMEX…, …), but
// not Jet's catalog tables, which the fresh file has and the catalog steps fill.
#include "jet/catalog/catalog.h"

namespace jet {

// `converting`: the copy is of the other format. Access's storage of its forms, reports, modules
// and project is in the layout of the Access that wrote it, and is not carried into the other
// format; Access builds its own there. (Forms and the like themselves are refused beforehand.)
bool isCarriedTable(const CatalogEntry& entry, bool converting);

}  // namespace jet
