#include "jet/write/page_allocator.h"

#include <vector>

#include "jet/table/database.h"
#include "jet/write/usage_map_writer.h"

namespace jet {

namespace {

// Row 0 of page 1 maps the pages of the whole file; a set bit means the page is free, and pages
// beyond the map count as free too.
constexpr uint32_t kGlobalMapPointer = (1u << 8) | 0;

uint32_t appendOrRaise(Pager& pager) {
    auto page = pager.appendPage();
    if (!page) throw JetException{page.error()};
    return *page;
}

}  // namespace

Result<uint32_t> allocatePage(Database& db) {
    return guarded([&]() -> uint32_t {
        Pager& pager = db.pager();
        uint32_t page = appendOrRaise(pager);
        // Bitmap pages the global map grows into are pages in use as well.
        std::vector<uint32_t> inUse{page};
        UsageMapWriter global(pager, *db.format().descriptor, kGlobalMapPointer, /*outOfRangeSet=*/true, [&] {
            uint32_t mapPage = appendOrRaise(pager);
            inUse.push_back(mapPage);
            return mapPage;
        });
        for (size_t i = 0; i < inUse.size(); ++i) global.clear(inUse[i]);
        return page;
    });
}

}  // namespace jet
