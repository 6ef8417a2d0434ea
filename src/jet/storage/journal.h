#pragma once
// The rollback journal beside a database ("<database>-journal"). Before a page first changes in a
// write transaction its original bytes are appended here; the journal is flushed to disk before
// the database itself is written, and removed once the database is flushed. A journal found at
// open time therefore means a write was interrupted: putting its pages back (and cutting off any
// pages the interrupted write added) restores the database exactly as it was before.
//
// Layout (little-endian): a 32-byte header — magic, page size, original file size, a random salt,
// a header checksum — then one record per page: page number, the page bytes, and a checksum over
// both mixed with the salt. A record whose checksum does not match ends the journal: it was being
// written when the process stopped, so its page cannot have reached the database yet.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "jet/common/error.h"
#include "jet/storage/pager.h"

namespace jet {

class RollbackJournal final : public PageJournal {
public:
    static std::string pathFor(const std::string& databasePath);

    // Creates the journal for a transaction on `databasePath` whose file is `originalFileSize`
    // bytes now. Fails when a journal already exists (another writer, or one left to roll back).
    static Result<std::unique_ptr<RollbackJournal>> create(const std::string& databasePath, uint32_t pageSize,
                                                           uint64_t originalFileSize);
    ~RollbackJournal() override;
    RollbackJournal(const RollbackJournal&) = delete;
    RollbackJournal& operator=(const RollbackJournal&) = delete;

    Status beforeFirstChange(uint32_t pageNumber, std::span<const uint8_t> original) override;
    // Makes every record, and the journal's name in its folder, durable.
    Status sync();
    // Deletes the journal: from then on the database's new state is the committed one.
    Status remove();

    const std::string& path() const { return path_; }
    uint32_t recordCount() const { return records_; }

private:
    RollbackJournal(std::string path, int fd, uint32_t pageSize, uint64_t originalSize, uint32_t salt);

    std::string path_;
    int fd_ = -1;
    uint32_t pageSize_;
    uint64_t originalSize_;
    uint32_t salt_;
    uint64_t writeOffset_;
    uint32_t records_ = 0;
};

// Rolls back an interrupted write: if a journal lies beside `databasePath`, writes its original
// pages back, restores the file's length, flushes, and deletes the journal. Returns whether a
// rollback took place. Refuses (leaving everything as it is) while another process still holds
// the journal, or when the database cannot be written.
Result<bool> recoverJournal(const std::string& databasePath);

}  // namespace jet
