#pragma once
// Changes one usage map: the bitmap row that a table definition (or page 1, for the whole file)
// points to. An inline map covers a window of pages after its start page; when a page falls
// outside that window the window moves, or the map becomes a list of whole bitmap pages.
#include <cstdint>
#include <functional>

#include "jet/storage/format.h"
#include "jet/storage/pager.h"

namespace jet {

class UsageMapWriter {
public:
    // `newPage` supplies a fresh page when the map needs a bitmap page of its own.
    // `outOfRangeSet` is true for the global map of free pages. Pages past the end of its window
    // lie past the end of the file and read as free there, as Access writes it; pages of the file
    // it does not cover (below an inline window's start, under a missing bitmap page) are taken
    // to be in use, since Access's own files keep their live pages there. Table maps read every
    // page they do not cover as absent.
    UsageMapWriter(Pager& pager, const FormatDescriptor& format, uint32_t mapPointer, bool outOfRangeSet,
                   std::function<uint32_t()> newPage);

    // Raise a jet::Error on a damaged map.
    void set(uint32_t page);
    void clear(uint32_t page);
    // Whether the map itself marks the page; a page it does not cover is never marked.
    bool isSet(uint32_t page);

private:
    // The map's row: the page holding it (`pageNumber`) and where the row lies on that page.
    struct RowPlace {
        uint32_t pageNumber = 0;
        size_t start = 0;
        size_t size = 0;
    };
    RowPlace locateRow(ByteView page);
    uint32_t rowPage();

    void change(uint32_t page, bool on);
    bool changeInline(uint8_t* row, size_t rowSize, uint32_t page, bool on);
    void changeInList(uint8_t* row, size_t rowSize, uint32_t page, bool on);
    void convertToList(uint8_t* row, size_t rowSize);
    void initializeBitmapPage(uint8_t* bytes, uint64_t firstPage);

    Pager& pager_;
    const FormatDescriptor& f_;
    uint32_t pointer_;
    bool outOfRangeSet_;
    std::function<uint32_t()> newPage_;
};

}  // namespace jet
