#include "jet/index/index_page_cache.h"

#include <algorithm>
#include <string>

namespace jet {

std::shared_ptr<index::IndexPage> IndexPageCache::get(uint32_t number) {
    if (number == 0 || number >= pager_.pageCount())
        raise(err::Corrupt, "インデックスが壊れています: ページ " + std::to_string(number) + " はファイルの範囲外です");
    PageRef ref = pager_.get(number);
    auto found = pages_.find(number);
    if (found != pages_.end() && std::equal(found->second.bytes.begin(), found->second.bytes.end(), ref.data(),
                                            ref.data() + ref.size()))
        return found->second.page;
    auto parsed = index::parseIndexPage(ref.span(), number, version_);
    if (!parsed.isOk()) raise(parsed.error());
    auto page = std::make_shared<index::IndexPage>(std::move(*parsed));
    if (pages_.size() >= kMaxPages) pages_.clear();
    pages_[number] = Cached{std::vector<uint8_t>(ref.data(), ref.data() + ref.size()), page};
    return page;
}

void IndexPageCache::remember(std::shared_ptr<index::IndexPage> page) {
    const uint32_t number = page->number;
    PageRef ref = pager_.get(number);
    if (pages_.size() >= kMaxPages) pages_.clear();
    pages_[number] = Cached{std::vector<uint8_t>(ref.data(), ref.data() + ref.size()), std::move(page)};
}

}  // namespace jet
