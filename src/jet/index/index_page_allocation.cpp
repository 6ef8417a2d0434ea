#include "jet/index/index_page_allocation.h"

#include "jet/index/pager_page_source.h"
#include "jet/index/tree_check.h"

namespace jet {

Result<uint32_t> allocateIndexPage(PageAllocator& pages, uint32_t indexMap) {
    auto page = pages.allocate();
    if (!page.isOk()) return page;
    return guarded([&] {
        pages.listInUsageMap(indexMap, *page);
        return *page;
    });
}

Status releaseIndexTree(Pager& pager, JetVersion version, PageAllocator& pages, uint32_t indexMap, uint32_t root) {
    index::PagerPageSource source(pager, version);
    const index::IndexTreeReport tree = index::checkIndexTree(source, root);
    if (!tree.problems.empty())
        return Error(err::Corrupt, "インデックスが壊れているため、そのページを解放できません: " + tree.problems.front());
    for (uint32_t page : tree.pages)
        if (Status s = releaseIndexPage(pages, indexMap, page); !s) return s;
    return Status::ok();
}

}  // namespace jet
