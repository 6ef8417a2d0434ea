#pragma once
// Where an open database's free pages are likely to be, so that an allocation need not read the
// whole global usage map. The hints are only that: the allocator checks every page it takes from
// here against the map (and, for a page it did not give back itself, against what the file's
// structures use), so an entry gone stale (after a rollback, say) costs one check, never a page
// in use.
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

namespace jet {

class Pager;

class FreePageHints {
public:
    struct Candidate {
        uint32_t page;
        bool givenBack;  // through add(), rather than found by a reading of the map
    };
    // A page that may be free, lowest first; removed from the hints.
    std::optional<Candidate> take();
    // Forgets the candidates that nobody here gave back (those the map reading brought, and
    // loans come back), when nothing can tell whether the file still uses them.
    void dropMapCandidates();
    // A page just given back and marked free.
    void add(uint32_t page);
    // A page taken from the hints and handed out. Once the transaction that took it is over (the
    // page is no longer dirty in the pager), it becomes a candidate again: a rollback may have made
    // it free, and the check on taking it tells.
    void lend(uint32_t page);
    void recallLoans(const Pager& pager);
    // A page the map marks free but that the file still uses: never a candidate again, whatever a
    // later read of the map says (until it is given back through add()).
    void reject(uint32_t page);

    // Whether the map should be read again: never read yet, or no candidates left and enough pages
    // appended since the last reading that one more costs little next to them (pages that
    // something other than this process's releases freed are found this way).
    bool wantsMapReading(uint32_t pageCount) const;
    // The pages the map marks free now.
    void takeMapReading(const std::vector<uint32_t>& freePages);
    void noteAppended() { ++appendedSinceReading_; }

private:
    std::set<uint32_t> candidates_;
    std::unordered_set<uint32_t> givenBack_;  // candidates that came through add()
    std::vector<uint32_t> lent_;  // oldest first
    size_t lentAfterRecall_ = 0;
    std::unordered_set<uint32_t> rejected_;
    bool mapRead_ = false;
    uint64_t appendedSinceReading_ = 0;
};

}  // namespace jet
