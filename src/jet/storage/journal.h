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
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "jet/common/error.h"
#include "jet/storage/db_file.h"
#include "jet/storage/pager.h"

namespace jet {

class RollbackJournal final : public PageJournal {
public:
    static std::string pathFor(const std::string& databasePath);

    // Creates the journal for a transaction on `databasePath` whose file is `originalFileSize`
    // bytes now. Fails when a journal already exists (another writer, or one left to roll back).
    // The caller holds the database's WriterLock.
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

    // Called in create() as soon as the journal is visible under its name (tests let another
    // process open the database at exactly that moment).
    static void setCreatedHookForTests(std::function<void()> hook);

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

// Makes the database safe to read at open. Waits (as the busy policy allows) while another
// process writes the file or rolls it back; finding a journal that no writer holds, rolls the
// interrupted write back: writes the original pages back, restores the file's length, flushes and
// deletes the journal. Returns whether a rollback took place, with `database` share-locked (the
// caller gives the lock up when it has read what it needs).
Result<bool> recoverJournal(DbFile& database);
// The same for a database not open yet; leaves no lock behind.
Result<bool> recoverJournal(const std::string& databasePath);

// The rollback itself, for a caller that holds the database exclusively (an open's recovery, or a
// commit that failed halfway through writing the file). Returns whether a journal was played back.
Result<bool> rollBackJournal(const std::string& databasePath);

}  // namespace jet
