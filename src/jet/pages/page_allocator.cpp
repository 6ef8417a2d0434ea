#include "jet/pages/page_allocator.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "jet/pages/usage_map.h"
#include "jet/pages/page_allocator_hints.h"
#include "jet/pages/usage_map_writer.h"

namespace jet {

namespace {

// Pages beyond the global map count as free too.
using usage_map::kGlobalMapPage;
using usage_map::kGlobalMapPointer;

// A map that marks many pages with data as free (Access's own, whose freed pages keep their old
// bytes) would make allocations read them all; past this many in one allocation, the rest of
// what the map reading brought is forgotten until the next reading.
constexpr int kRejectionsPerAllocation = 16;

uint32_t appendOrRaise(Pager& pager) {
    auto page = pager.appendPage();
    if (!page.isOk()) raise(page.error());
    return *page;
}

uint8_t* changeOrRaise(Pager& pager, uint32_t page) {
    auto bytes = pager.beginChange(page);
    if (!bytes.isOk()) raise(bytes.error());
    return *bytes;
}

bool isBlank(const PageRef& page) {
    return std::all_of(page.data(), page.data() + page.size(), [](uint8_t b) { return b == 0; });
}

}  // namespace

// Pages the global map needs for itself are appended, never reused: taking a free page while the
// map is being changed would change the map under the change.
UsageMapWriter PageAllocator::globalMap(std::vector<uint32_t>& appendedMapPages) {
    return UsageMapWriter(pager_, layout_, kGlobalMapPointer, /*outOfRangeSet=*/true, [this, &appendedMapPages] {
        uint32_t mapPage = appendOrRaise(pager_);
        appendedMapPages.push_back(mapPage);
        return mapPage;
    });
}

void PageAllocator::markInUse(uint32_t page) {
    std::vector<uint32_t> inUse{page};
    UsageMapWriter global = globalMap(inUse);
    // Bitmap pages the map grows into while it changes are pages in use as well.
    for (size_t i = 0; i < inUse.size(); ++i) global.clear(inUse[i]);
}

bool PageAllocator::markedFree(uint32_t page) {
    std::vector<uint32_t> none;  // reading never grows the map
    return globalMap(none).isSet(page);
}

// A hinted page is reused only when the map marks it free now and it holds nothing but zeros.
std::optional<uint32_t> PageAllocator::takeReusablePage() {
    hints_.recallLoans(pager_);
    if (hints_.wantsMapReading(pager_.pageCount()))
        hints_.takeMapReading(readUsageMap(pager_, layout_, kGlobalMapPointer));
    for (int rejections = 0; rejections < kRejectionsPerAllocation;) {
        std::optional<uint32_t> page = hints_.take();
        if (!page) break;
        if (*page <= kGlobalMapPage || *page >= pager_.pageCount()) continue;
        if (!markedFree(*page)) continue;  // in use again (a rollback restored it, say)
        if (!isBlank(pager_.get(*page))) {
            hints_.reject(*page);
            if (++rejections == kRejectionsPerAllocation) hints_.dropMapCandidates();
            continue;
        }
        changeOrRaise(pager_, *page);
        hints_.lend(*page);
        return page;
    }
    return std::nullopt;
}

Result<uint32_t> PageAllocator::allocate() {
    return guarded([&]() -> uint32_t {
        std::lock_guard<std::mutex> lock(lock_);
        std::optional<uint32_t> page = takeReusablePage();
        if (!page) {
            page = appendOrRaise(pager_);
            hints_.noteAppended();
        }
        markInUse(*page);
        return *page;
    });
}

Status PageAllocator::release(uint32_t page, const std::vector<uint32_t>& ownerMaps) {
    return guarded([&] {
        Pager& pager = pager_;
        if (page <= kGlobalMapPage || page >= pager.pageCount())
            raise(err::Generic, "ページ " + std::to_string(page) + " は解放できません。");
        std::memset(changeOrRaise(pager, page), 0, pager.pageSize());
        std::vector<uint32_t> appendedMapPages;
        for (uint32_t map : ownerMaps) {
            if (map == 0) continue;
            // Clearing a bit never makes a table's map grow, so no page is ever asked for here.
            UsageMapWriter(pager, layout_, map, /*outOfRangeSet=*/false, [&] {
                return appendOrRaise(pager);
            }).clear(page);
        }
        UsageMapWriter global = globalMap(appendedMapPages);
        global.set(page);
        for (uint32_t mapPage : appendedMapPages) global.clear(mapPage);
        std::lock_guard<std::mutex> lock(lock_);
        hints_.add(page);
        return Status::ok();
    }).status();
}

Status PageAllocator::releaseAll(const std::vector<uint32_t>& pages) {
    return guarded([&] {
        Pager& pager = pager_;
        for (uint32_t page : pages) {
            if (page <= kGlobalMapPage || page >= pager.pageCount())
                raise(err::Generic, "ページ " + std::to_string(page) + " は解放できません。");
            std::memset(changeOrRaise(pager, page), 0, pager.pageSize());
        }
        std::vector<uint32_t> appendedMapPages;
        UsageMapWriter global = globalMap(appendedMapPages);
        for (uint32_t page : pages) global.set(page);
        for (uint32_t mapPage : appendedMapPages) global.clear(mapPage);
        std::lock_guard<std::mutex> lock(lock_);
        for (uint32_t page : pages) hints_.add(page);
        return Status::ok();
    }).status();
}

void PageAllocator::listInUsageMap(uint32_t mapPointer, uint32_t page) {
    if (mapPointer == 0) return;
    UsageMapWriter(pager_, layout_, mapPointer, /*outOfRangeSet=*/false, [this] {
        auto mapPage = allocate();
        if (!mapPage.isOk()) raise(mapPage.error());
        return *mapPage;
    }).set(page);
}

}  // namespace jet
