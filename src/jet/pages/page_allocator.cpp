#include "jet/pages/page_allocator.h"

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

// A page found through a reading of the map (rather than given back here) may be one that a
// damaged or foreign map calls free while a table still uses it. What the structures claim is read
// once per reading of the map, when the first such page comes up; when it cannot be read, only
// pages given back here are reused.
bool PageAllocator::claimedByStructures(uint32_t page) {
    if (!claims_) {
        auto claimed = guarded([&] { return claimed_ ? claimed_() : std::vector<uint32_t>{}; });
        if (!claimed_ || !claimed.isOk()) {
            hints_.dropMapCandidates();
            return true;
        }
        claims_.emplace(claimed->begin(), claimed->end());
    }
    return claims_->count(page) > 0;
}

void PageAllocator::forgetClaims(const std::vector<uint32_t>& released) {
    if (claims_)
        for (uint32_t page : released) claims_->erase(page);
}

// A hinted page is reused only when the map marks it free now and, unless it was given back here,
// nothing in the file claims it. Its old bytes go: the new owner starts from zeros.
std::optional<uint32_t> PageAllocator::takeReusablePage() {
    hints_.recallLoans(pager_);
    if (hints_.wantsMapReading(pager_.pageCount())) {
        hints_.takeMapReading(readUsageMap(pager_, layout_, kGlobalMapPointer));
        claims_.reset();
    }
    while (std::optional<FreePageHints::Candidate> candidate = hints_.take()) {
        const uint32_t page = candidate->page;
        if (page <= kGlobalMapPage || page >= pager_.pageCount()) continue;
        if (!candidate->givenBack && claimedByStructures(page)) {
            hints_.reject(page);
            continue;
        }
        if (!markedFree(page)) continue;  // in use again (a rollback restored it, say)
        std::memset(changeOrRaise(pager_, page), 0, pager_.pageSize());
        hints_.lend(page);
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
        forgetClaims({page});
        return Status::ok();
    }).status();
}

Status PageAllocator::releaseAll(const std::vector<uint32_t>& pages) {
    return guarded([&] {
        Pager& pager = pager_;
        for (uint32_t page : pages)
            if (page <= kGlobalMapPage || page >= pager.pageCount())
                raise(err::Generic, "ページ " + std::to_string(page) + " は解放できません。");
        std::vector<uint32_t> appendedMapPages;
        UsageMapWriter global = globalMap(appendedMapPages);
        for (uint32_t page : pages) global.set(page);
        for (uint32_t mapPage : appendedMapPages) global.clear(mapPage);
        std::lock_guard<std::mutex> lock(lock_);
        for (uint32_t page : pages) hints_.add(page);
        forgetClaims(pages);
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
