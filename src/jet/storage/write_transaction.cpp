#include "jet/storage/write_transaction.h"

namespace jet {

Result<std::unique_ptr<WriteTransaction>> WriteTransaction::begin(Pager& pager, const std::string& databasePath) {
    if (pager.mode() != OpenMode::ReadWrite)
        return Error(err::NotSupported, "データベースは読み取り専用で開かれています。");
    if (!pager.dirtyPages().empty())
        return Error(err::Generic, "前の書き込みが終わっていないため、新しい書き込みを始められません。");
    // Nobody else reads or writes a private new file, and a failure throws it away whole: no lock,
    // no journal. A rollback still forgets the changes not yet written.
    if (pager.isPrivateNewFile())
        return std::unique_ptr<WriteTransaction>(new WriteTransaction(pager, databasePath, nullptr, nullptr));
    auto writerLock = WriterLock::acquire(databasePath);
    if (!writerLock.isOk()) return writerLock.error();
    // Another program may have committed since our pages were read; under the writer lock nobody
    // else can now, so this is the moment to forget them (and to measure the file for the journal).
    const bool fileChanged = pager.file().changedSinceLastHeld();
    if (fileChanged) {
        if (Status s = pager.forgetCachedPages(); !s) return s.error();
        pager.file().noteCurrentState();
    }
    auto journal = RollbackJournal::create(databasePath, pager.pageSize(), uint64_t(pager.pageCount()) * pager.pageSize());
    if (!journal.isOk()) return journal.error();
    pager.setJournal(journal->get());
    std::unique_ptr<WriteTransaction> tx(
        new WriteTransaction(pager, databasePath, std::move(*writerLock), std::move(*journal)));
    tx->fileChanged_ = fileChanged;
    return tx;
}

WriteTransaction::WriteTransaction(Pager& pager, std::string databasePath, std::unique_ptr<WriterLock> writerLock,
                                   std::unique_ptr<RollbackJournal> journal)
    : pager_(pager),
      databasePath_(std::move(databasePath)),
      writerLock_(std::move(writerLock)),
      journal_(std::move(journal)) {}

WriteTransaction::~WriteTransaction() {
    if (open_) rollback();
}

void WriteTransaction::finish() {
    pager_.setJournal(nullptr);
    open_ = false;
    journal_.reset();
    writerLock_.reset();
}

Status WriteTransaction::commit() {
    if (!open_) return Error(err::Generic, "書き込みはすでに終了しています。");
    if (!journal_) {
        Status s = pager_.writeDirty();
        if (!s) pager_.discardChanges();
        else reach(CommitStep::DatabaseWritten);
        finish();
        return s;
    }
    if (Status s = journal_->sync(); !s) {
        rollback();
        return s;
    }
    reach(CommitStep::JournalSynced);
    // Readers of this file in other processes finish first and wait meanwhile; if one reads on
    // past the busy timeout, nothing has been written yet and the statement is simply refused.
    DbFile& file = pager_.file();
    const FileLock reading = file.lockHeld();
    if (Status s = file.lock(FileLock::Exclusive); !s) {
        rollback();
        (void)file.lock(reading);
        return s;
    }
    Status s = writeFile();
    (void)file.lock(reading);
    return s;
}

Status WriteTransaction::writeFile() {
    if (Status s = pager_.writeDirty(); !s) {
        // Some pages may already be in the file: the journal puts the originals back.
        pager_.discardChanges();
        journal_.reset();
        auto restored = rollBackJournal(databasePath_);
        finish();
        if (!restored.isOk())
            return Error(s.error().number, s.error().description +
                                               "\nデータベースは次に開くときに元の状態へ戻されます: " +
                                               restored.error().description);
        return s;
    }
    reach(CommitStep::DatabaseWritten);
    Status removed = journal_->remove();
    finish();
    // The database is written and flushed; a journal that could not be deleted would undo it at
    // the next open, so this is reported as a failure of the commit.
    return removed;
}

void WriteTransaction::rollback() {
    if (!open_) return;
    pager_.discardChanges();
    if (journal_) (void)journal_->remove();
    finish();
}

}  // namespace jet
