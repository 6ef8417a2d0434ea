#pragma once
// The index code's view of the engine's pager. It holds on to the last page handed out, so the
// span stays valid until the next call even if the cache drops the page.
#include <string>

#include "jet/index/page_source.h"
#include "jet/storage/pager.h"

namespace jet::index {

class PagerPageSource : public PageSource {
public:
    PagerPageSource(Pager& pager, JetVersion version) : pager_(pager), version_(version) {}

    Result<std::span<const uint8_t>> page(uint32_t number) override {
        if (number == 0 || number >= pager_.pageCount())
            return Error(err::Corrupt, "ページ番号 " + std::to_string(number) + " はファイルの範囲外です");
        auto ref = pager_.read(number);
        if (!ref.isOk()) return ref.error();
        current_ = std::move(*ref);
        return current_.span();
    }
    uint32_t pageSize() const override { return pager_.pageSize(); }
    JetVersion version() const override { return version_; }

private:
    Pager& pager_;
    JetVersion version_;
    PageRef current_;
};

}  // namespace jet::index
