#include "jet/pages/page_allocator_hints.h"

#include <algorithm>

#include "jet/storage/pager.h"

namespace jet {

namespace {

// Reading the map again after this many appends, or a sixteenth of the file if that is more,
// keeps its cost a small fraction of the appends themselves.
constexpr uint64_t kMinAppendsBetweenReadings = 256;
constexpr uint64_t kFileShareBetweenReadings = 16;

}  // namespace

std::optional<FreePageHints::Candidate> FreePageHints::take() {
    if (candidates_.empty()) return std::nullopt;
    uint32_t page = *candidates_.begin();
    candidates_.erase(candidates_.begin());
    return Candidate{page, givenBack_.erase(page) > 0};
}

void FreePageHints::add(uint32_t page) {
    rejected_.erase(page);
    candidates_.insert(page);
    givenBack_.insert(page);
}

void FreePageHints::dropMapCandidates() {
    std::erase_if(candidates_, [&](uint32_t page) { return !givenBack_.count(page); });
}

void FreePageHints::lend(uint32_t page) { lent_.push_back(page); }

// Looking when the oldest loan's transaction is over, or when the list has doubled (its oldest
// page may be dirty again in a later transaction), keeps this cheap per allocation.
void FreePageHints::recallLoans(const Pager& pager) {
    if (lent_.empty()) return;
    if (pager.isDirty(lent_.front()) && lent_.size() < 2 * std::max<size_t>(lentAfterRecall_, 1)) return;
    std::vector<uint32_t> stillOut;
    for (uint32_t page : lent_) {
        if (pager.isDirty(page))
            stillOut.push_back(page);
        else
            candidates_.insert(page);
    }
    lent_ = std::move(stillOut);
    lentAfterRecall_ = lent_.size();
}

void FreePageHints::reject(uint32_t page) {
    candidates_.erase(page);
    givenBack_.erase(page);
    rejected_.insert(page);
}

bool FreePageHints::wantsMapReading(uint32_t pageCount) const {
    if (!mapRead_) return true;
    if (!candidates_.empty()) return false;
    return appendedSinceReading_ >= std::max(kMinAppendsBetweenReadings, pageCount / kFileShareBetweenReadings);
}

void FreePageHints::takeMapReading(const std::vector<uint32_t>& freePages) {
    mapRead_ = true;
    appendedSinceReading_ = 0;
    for (uint32_t page : freePages)
        if (!rejected_.count(page)) candidates_.insert(page);
}

}  // namespace jet
