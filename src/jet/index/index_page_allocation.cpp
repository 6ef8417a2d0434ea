#include "jet/index/index_page_allocation.h"

namespace jet {

Result<uint32_t> allocateIndexPage(PageAllocator& pages, uint32_t indexMap) {
    auto page = pages.allocate();
    if (!page.isOk()) return page;
    return guarded([&] {
        pages.listInUsageMap(indexMap, *page);
        return *page;
    });
}

}  // namespace jet
