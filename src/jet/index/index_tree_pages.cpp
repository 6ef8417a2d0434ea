#include "jet/index/index_tree_pages.h"

#include <algorithm>

#include "jet/index/index_page.h"
#include "jet/index/pager_page_source.h"
#include "jet/index/tree_check.h"
#include "jet/pages/usage_map.h"

namespace jet {

std::vector<uint32_t> indexTreePages(Pager& pager, const FormatDescriptor& format, uint32_t tdefPage,
                                     const RealIndex& index) {
    std::vector<uint32_t> candidates;
    if (index.usedPagesPointer != 0) candidates = readUsageMap(pager, format, index.usedPagesPointer);
    if (index.firstPage != 0 && std::find(candidates.begin(), candidates.end(), index.firstPage) == candidates.end()) {
        index::PagerPageSource source(pager, format.version);
        candidates = index::checkIndexTree(source, index.firstPage).pages;
    }
    std::vector<uint32_t> pages;
    for (uint32_t page : candidates) {
        if (page == 0 || page >= pager.pageCount()) continue;
        auto ref = pager.read(page);
        if (ref.isOk() && index::isIndexPage(ref->span()) && ref->view().u32(4) == tdefPage) pages.push_back(page);
    }
    return pages;
}

}  // namespace jet
