#pragma once
// Pages for a table's rows, long values and index trees, and their return when nothing uses them
// any more. The database's global usage map (page 1) records which pages are free, so that Access
// never hands out a page twice; a page given back here is reused before the file grows.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "jet/common/error.h"
#include "jet/pages/page_allocator_hints.h"
#include "jet/storage/format.h"
#include "jet/storage/pager.h"

namespace jet {

class UsageMapWriter;

// One per open database: it owns the hints about where free pages are, which only stay true
// while every allocation of the file goes through the same allocator.
class PageAllocator {
public:
    PageAllocator(Pager& pager, const FormatDescriptor& layout) : pager_(pager), layout_(layout) {}

    // Every page that a table, index, long-value column or usage map of the file still stands
    // on, as far as the file's own structures tell. Raises a jet::Error when they cannot be read.
    using ClaimedPages = std::function<std::vector<uint32_t>()>;

    // The database tells which pages its structures use, so that a page the global map calls
    // free but something still uses (a damaged or foreign map) is never handed out. Without it,
    // only pages given back through this allocator are reused.
    void setClaimedPages(ClaimedPages claimed) { claimed_ = std::move(claimed); }

    // A zero-filled page, dirty in the current write transaction and marked in use in the global
    // map. The caller sets its type and header. A page given back earlier comes first: one that
    // the global map marks free and that no structure of the file uses. Freed pages keep their old
    // bytes (Access's as ours), so the page is blanked here, whatever it held.
    Result<uint32_t> allocate();

    // Gives a page back, inside a write transaction: the global map marks it free and each usage
    // map in `ownerMaps` (raw data pointers of a table's or a long-value column's maps; zeros are
    // skipped) stops listing it. The page's bytes stay as they are (as Access leaves them): only
    // the maps change, so only they are journaled. The caller makes sure that nothing points at the
    // page any more. Pages 0 and 1 (the header and the global map) are refused.
    Status release(uint32_t page, const std::vector<uint32_t>& ownerMaps = {});

    // Gives many pages back at once, as release() does one, for an owner that goes with them (a
    // dropped table): no usage map but the global one is told, and that one once for them all.
    Status releaseAll(const std::vector<uint32_t>& pages);

    // Lists `page` in the usage map at `mapPointer` (a table's, a long-value column's or an
    // index's map; zero lists nothing). A map that grows takes its bitmap pages through
    // allocate(). Raises a jet::Error, for code running under jet::guarded.
    void listInUsageMap(uint32_t mapPointer, uint32_t page);

private:
    UsageMapWriter globalMap(std::vector<uint32_t>& appendedMapPages);
    void markInUse(uint32_t page);
    bool markedFree(uint32_t page);
    bool claimedByStructures(uint32_t page);
    void forgetClaims(const std::vector<uint32_t>& released);
    std::optional<uint32_t> takeReusablePage();

    Pager& pager_;
    const FormatDescriptor& layout_;
    std::mutex lock_;  // connections on several threads may share the database
    FreePageHints hints_;
    ClaimedPages claimed_;
    // What claimed_ gave after the last reading of the map, less the pages given back since;
    // empty until a page the map brought needs checking.
    std::optional<std::unordered_set<uint32_t>> claims_;
};

}  // namespace jet
