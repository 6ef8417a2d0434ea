#pragma once
// Every page of the database is read and changed through the Pager. It caches recently read pages,
// keeps changed ("dirty") pages apart until they are written, and tells a journal about a page
// before its first change so the original bytes can be saved for a rollback.
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "jet/common/error.h"
#include "jet/storage/byte_view.h"
#include "jet/storage/db_file.h"

namespace jet {

using PageData = std::vector<uint8_t>;

// A read handle on one page. The bytes stay alive as long as the handle does, even when the cache
// drops the page meanwhile.
class PageRef {
public:
    PageRef() = default;
    PageRef(uint32_t number, std::shared_ptr<const PageData> data)
        : number_(number), data_(std::move(data)) {}

    explicit operator bool() const { return data_ != nullptr; }
    uint32_t number() const { return number_; }
    const uint8_t* data() const { return data_->data(); }
    uint32_t size() const { return static_cast<uint32_t>(data_->size()); }
    std::span<const uint8_t> span() const { return {data_->data(), data_->size()}; }
    ByteView view() const { return ByteView(data_->data(), data_->size()); }
    uint8_t type() const { return (*data_)[0]; }

private:
    uint32_t number_ = 0;
    std::shared_ptr<const PageData> data_;
};

// Receives the original bytes of a page before the first change to it within a transaction.
class PageJournal {
public:
    virtual ~PageJournal() = default;
    virtual Status beforeFirstChange(uint32_t pageNumber, std::span<const uint8_t> original) = 0;
};

class Pager {
public:
    static constexpr size_t kDefaultCachePages = 4096;
    static constexpr uint32_t kReadAheadPages = 16;
    static constexpr size_t kMaxPagesPerWrite = 256;

    Pager(std::unique_ptr<DbFile> file, uint32_t pageSize, size_t cachePages = kDefaultCachePages);

    uint32_t pageSize() const { return pageSize_; }
    uint32_t pageCount() const { return pageCount_; }
    const DbFile& file() const { return *file_; }
    DbFile& file() { return *file_; }
    OpenMode mode() const { return file_->mode(); }

    Result<PageRef> read(uint32_t pageNumber);
    // The same as read() for engine code that runs under jet::guarded: raises on failure.
    PageRef get(uint32_t pageNumber);

    // --- changes -----------------------------------------------------------------------------
    void setJournal(PageJournal* journal) { journal_ = journal; }
    // For a file being made that no other program sees yet and that is thrown away whole when
    // its making fails (a compaction's copy): its write transactions keep no journal, writes are
    // not flushed, and the maker flushes the file once when it is complete.
    void markPrivateNewFile() { privateNewFile_ = true; }
    bool isPrivateNewFile() const { return privateNewFile_; }
    // A writable copy of the page; the journal sees the original first. Valid until the change
    // is written or discarded.
    Result<uint8_t*> beginChange(uint32_t pageNumber);
    // Adds a zero-filled page at the end of the file (dirty until written).
    Result<uint32_t> appendPage();
    bool isDirty(uint32_t pageNumber) const { return dirty_.count(pageNumber) != 0; }
    // In page order.
    std::vector<uint32_t> dirtyPages() const;
    // Writes every dirty page to the file (in page order, neighbours in one write) and syncs it
    // (a private new file is not synced).
    Status writeDirty();
    // Forgets every change not yet written.
    void discardChanges();
    // Forgets every cached page and measures the file again, after another process changed it.
    // Only outside a write transaction (there are no changes to keep).
    Status forgetCachedPages();

private:
    std::shared_ptr<const PageData> lookupCached(uint32_t pageNumber);
    void remember(uint32_t pageNumber, std::shared_ptr<const PageData> data);

    struct CacheSlot {
        std::shared_ptr<const PageData> data;
        std::list<uint32_t>::iterator lru;
    };

    std::unique_ptr<DbFile> file_;
    uint32_t pageSize_;
    uint32_t pageCount_;
    uint32_t filePageCount_;
    size_t cacheCapacity_;
    std::unordered_map<uint32_t, CacheSlot> cache_;
    std::list<uint32_t> lru_;  // most recent first
    std::unordered_map<uint32_t, std::shared_ptr<PageData>> dirty_;
    PageJournal* journal_ = nullptr;
    bool privateNewFile_ = false;
    uint32_t lastMiss_ = UINT32_MAX;
    std::vector<uint8_t> readBuffer_;
};

}  // namespace jet
