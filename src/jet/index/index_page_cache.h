#pragma once
// Decoded index pages of one tree, reused while their bytes stay the same. A change touches a few
// pages, but finding them decodes pages of hundreds of entries each; comparing a page's bytes
// with the copy kept here is far cheaper, and it stays right whoever changed the page meanwhile
// (a rolled-back transaction, a sibling link patched in place).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "jet/index/index_page.h"
#include "jet/storage/pager.h"

namespace jet {

class IndexPageCache {
public:
    static constexpr size_t kMaxPages = 1024;

    IndexPageCache(Pager& pager, JetVersion version) : pager_(pager), version_(version) {}

    // The page as it is now; raises when it cannot be read or is not an index page.
    std::shared_ptr<index::IndexPage> get(uint32_t number);
    // Keeps a page just written through the pager.
    void remember(std::shared_ptr<index::IndexPage> page);
    void forget(uint32_t number) { pages_.erase(number); }

private:
    struct Cached {
        std::vector<uint8_t> bytes;
        std::shared_ptr<index::IndexPage> page;
    };
    Pager& pager_;
    JetVersion version_;
    std::unordered_map<uint32_t, Cached> pages_;
};

}  // namespace jet
