/*
 * Decides, entry by entry, whether a compaction copies it as a table: never for non-tables, always
 * for user tables, and for system tables unless they are Jet's catalog tables or, on a conversion,
 * Access's project tables.
 */
#include "jet/compact/carried_tables.h"

#include "jet/common/name_compare.h"

namespace jet {

namespace {

constexpr const char* kJetCatalogTables[] = {"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships"};
constexpr const char* kAccessProjectTables[] = {"MSysAccessObjects", "MSysAccessStorage", "MSysAccessXML",
                                                "MSysModules", "MSysModules2"};

// Compares names with sameName, so a match follows that function's name rules rather than exact
// bytes.
template <size_t N>
bool isOneOf(const std::string& name, const char* const (&names)[N]) {
    for (const char* n : names)
        if (sameName(name, n)) return true;
    return false;
}

}  // namespace

bool isCarriedTable(const CatalogEntry& entry, bool converting) {
    if (!entry.isTable()) return false;
    if (!entry.isSystem()) return true;
    if (isOneOf(entry.name, kJetCatalogTables)) return false;
    return !(converting && isOneOf(entry.name, kAccessProjectTables));
}

}  // namespace jet
