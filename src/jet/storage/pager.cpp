/*
 * The Pager answers each read from its dirty copies first, then from an LRU cache, then from the
 * file, reading ahead when misses run in sequence. A change first hands the page's original bytes
 * to the journal, then keeps a private copy in dirty_ and drops the cached one. writeDirty puts
 * every dirty page into the file in page order, syncs it unless the file is private, then moves
 * those pages into the cache. pageCount_ runs ahead of filePageCount_ while appended pages are
 * still unwritten; discardChanges pulls it back.
 */
#include "jet/storage/pager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace jet {

Pager::Pager(std::unique_ptr<DbFile> file, uint32_t pageSize, size_t cachePages)
    : file_(std::move(file)), pageSize_(pageSize), cacheCapacity_(cachePages ? cachePages : 1) {
    // A partial page at the end is not counted: 10000 bytes with 4096-byte pages gives 2 pages.
    uint64_t pages = file_->size() / pageSize_;
    filePageCount_ = pages > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(pages);
    pageCount_ = filePageCount_;
}

std::shared_ptr<const PageData> Pager::lookupCached(uint32_t pageNumber) {
    auto it = cache_.find(pageNumber);
    if (it == cache_.end()) return nullptr;
    // splice moves the page to the front without invalidating the iterator its slot keeps.
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return it->second.data;
}

void Pager::remember(uint32_t pageNumber, std::shared_ptr<const PageData> data) {
    if (cache_.size() >= cacheCapacity_) {
        cache_.erase(lru_.back());
        lru_.pop_back();
    }
    lru_.push_front(pageNumber);
    cache_.emplace(pageNumber, CacheSlot{std::move(data), lru_.begin()});
}

Result<PageRef> Pager::read(uint32_t pageNumber) {
    // The dirty copy wins, so reads inside a transaction see its own changes.
    if (auto d = dirty_.find(pageNumber); d != dirty_.end()) return PageRef(pageNumber, d->second);
    if (auto cached = lookupCached(pageNumber)) return PageRef(pageNumber, std::move(cached));
    if (pageNumber >= filePageCount_)
        return Error(err::Corrupt, "データベースが壊れています (ページ " + std::to_string(pageNumber) +
                                       " はファイルの外にあります)");
    // A miss right after the previous one reads ahead: table scans then cost one read per batch.
    uint32_t batch = 1;
    // For example, a miss on page 10 right after a miss that ended at 9 reads up to pages 10..25,
    // stopping early at the file's end or at any dirty or cached page; lastMiss_ then becomes 25,
    // so a miss on 26 continues the run.
    if (lastMiss_ != UINT32_MAX && pageNumber == lastMiss_ + 1) {
        while (batch < kReadAheadPages && pageNumber + batch < filePageCount_ && !dirty_.count(pageNumber + batch) &&
               !cache_.count(pageNumber + batch))
            ++batch;
    }
    lastMiss_ = pageNumber + batch - 1;
    if (batch == 1) {
        auto data = std::make_shared<PageData>(pageSize_);
        Status s = file_->read(uint64_t(pageNumber) * pageSize_, data->data(), pageSize_);
        if (!s) return s.error();
        remember(pageNumber, data);
        return PageRef(pageNumber, std::move(data));
    }
    // Each page is copied out of this shared buffer into its own PageData, so handles stay valid
    // when the next batch reuses it.
    readBuffer_.resize(size_t(batch) * pageSize_);
    Status s = file_->read(uint64_t(pageNumber) * pageSize_, readBuffer_.data(), readBuffer_.size());
    if (!s) return s.error();
    std::shared_ptr<const PageData> first;
    for (uint32_t i = 0; i < batch; ++i) {
        const uint8_t* p = readBuffer_.data() + size_t(i) * pageSize_;
        auto data = std::make_shared<PageData>(p, p + pageSize_);
        if (i == 0) first = data;
        remember(pageNumber + i, std::move(data));
    }
    return PageRef(pageNumber, std::move(first));
}

PageRef Pager::get(uint32_t pageNumber) {
    auto r = read(pageNumber);
    if (!r.isOk()) raise(r.error());
    return std::move(r).value();
}

Result<uint8_t*> Pager::beginChange(uint32_t pageNumber) {
    if (file_->mode() != OpenMode::ReadWrite)
        return Error(err::NotSupported, "データベースは読み取り専用で開かれています。");
    // Only the first change to a page reaches the journal.
    if (auto d = dirty_.find(pageNumber); d != dirty_.end()) return d->second->data();
    auto original = read(pageNumber);
    if (!original.isOk()) return original.error();
    // The journal runs before the copy is made, so a journal failure leaves the page clean.
    if (journal_) {
        Status s = journal_->beforeFirstChange(pageNumber, original->span());
        if (!s) return s.error();
    }
    auto copy = std::make_shared<PageData>(original->data(), original->data() + original->size());
    uint8_t* bytes = copy->data();
    dirty_.emplace(pageNumber, std::move(copy));
    // The cached entry would be stale once the copy changes; writeDirty puts the new bytes back
    // into the cache.
    if (auto it = cache_.find(pageNumber); it != cache_.end()) {
        lru_.erase(it->second.lru);
        cache_.erase(it);
    }
    return bytes;
}

Result<uint32_t> Pager::appendPage() {
    if (file_->mode() != OpenMode::ReadWrite)
        return Error(err::NotSupported, "データベースは読み取り専用で開かれています。");
    if (pageCount_ == UINT32_MAX) return Error(err::Generic, "データベースの最大サイズを超えます。");
    // Appended pages lie past the file's original end, so they need no journal record: rolling
    // back cuts them off.
    uint32_t number = pageCount_++;
    dirty_.emplace(number, std::make_shared<PageData>(pageSize_, 0));
    return number;
}

std::vector<uint32_t> Pager::dirtyPages() const {
    std::vector<uint32_t> out;
    out.reserve(dirty_.size());
    for (const auto& [n, _] : dirty_) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

Status Pager::writeDirty() {
    const std::vector<uint32_t> pages = dirtyPages();
    // Pages next to each other (all the pages a large insert appends) go out in one write.
    std::vector<uint8_t> run;
    for (size_t first = 0; first < pages.size();) {
        size_t last = first;
        while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1 && last + 1 - first < kMaxPagesPerWrite) ++last;
        const uint8_t* bytes = dirty_.at(pages[first])->data();
        if (last > first) {
            run.resize(size_t(last - first + 1) * pageSize_);
            for (size_t i = first; i <= last; ++i)
                std::memcpy(run.data() + (i - first) * pageSize_, dirty_.at(pages[i])->data(), pageSize_);
            bytes = run.data();
        }
        Status s = file_->write(uint64_t(pages[first]) * pageSize_, bytes, size_t(last - first + 1) * pageSize_);
        if (!s) return s;
        first = last + 1;
    }
    if (!dirty_.empty() && !privateNewFile_) {
        Status s = file_->sync();
        if (!s) return s;
    }
    // Reached only after every write and the sync succeed; on failure dirty_ stays whole for the
    // caller to discard.
    for (uint32_t n : pages) remember(n, std::move(dirty_.at(n)));
    dirty_.clear();
    filePageCount_ = pageCount_;
    return Status::ok();
}

Status Pager::forgetCachedPages() {
    cache_.clear();
    lru_.clear();
    // Reset so the next miss does not read ahead from a position in the old file.
    lastMiss_ = UINT32_MAX;
    if (Status s = file_->refreshSize(); !s) return s;
    uint64_t pages = file_->size() / pageSize_;
    filePageCount_ = pages > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(pages);
    pageCount_ = filePageCount_;
    return Status::ok();
}

void Pager::discardChanges() {
    // The cache is kept: beginChange removed every changed page from it, so what remains still
    // matches the file.
    dirty_.clear();
    pageCount_ = filePageCount_;
}

}  // namespace jet
