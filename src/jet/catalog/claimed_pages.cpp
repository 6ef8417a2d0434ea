#include "jet/catalog/claimed_pages.h"

#include "jet/catalog/database.h"
#include "jet/index/index_tree_pages.h"
#include "jet/pages/usage_map.h"

namespace jet {

std::vector<uint32_t> pagesClaimedByStructures(Database& db) {
    Pager& pager = db.pager();
    const FormatDescriptor& format = *db.format().descriptor;
    std::vector<uint32_t> pages{Database::kCatalogTdefPage};
    auto add = [&pages](const std::vector<uint32_t>& more) { pages.insert(pages.end(), more.begin(), more.end()); };
    auto addMap = [&](uint32_t pointer, bool listed) {
        if (pointer == 0) return;
        add(usageMapStoragePages(pager, format, pointer));
        if (listed) add(readUsageMap(pager, format, pointer));
    };
    addMap(usage_map::kGlobalMapPointer, /*listed=*/false);
    for (const CatalogEntry* entry : db.catalog().tables(/*includeSystem=*/true)) {
        auto def = db.tableDefAt(entry->tdefPage(), entry->name);
        if (!def.isOk()) raise(def.error());
        add(def->tdefPages);
        addMap(def->usedPagesPointer, true);
        addMap(def->freePagesPointer, true);
        for (const auto& lv : def->longValueMaps) {
            addMap(lv.usedPagesPointer, true);
            addMap(lv.freePagesPointer, true);
        }
        for (const auto& index : def->realIndexes) {
            addMap(index.usedPagesPointer, true);
            add(indexTreePages(pager, format, def->tdefPage, index));
        }
    }
    return pages;
}

}  // namespace jet
