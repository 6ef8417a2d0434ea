#pragma once
// One atomic change to a database file. While it is open, every page changed through the pager
// has its original saved in the rollback journal; commit() makes the journal durable, writes and
// flushes the changed pages, then deletes the journal. Leaving without commit() discards the
// changes. If the process dies anywhere in between, the next open rolls the file back.
//
// The transaction holds the writer lock (the .ldb) from before its journal exists until it is
// gone, and the database file exclusively only while commit() writes it: readers in other
// processes read the unchanged file meanwhile.
//
//   auto tx = jet::WriteTransaction::begin(db.pager(), db.path());
//   if (!tx) return tx.error();
//   ... change pages through db.pager().beginChange()/appendPage() ...
//   if (Status s = (*tx)->commit(); !s) return s;
#include <functional>
#include <memory>
#include <string>

#include "jet/common/error.h"
#include "jet/storage/journal.h"
#include "jet/storage/lock_file.h"
#include "jet/storage/pager.h"

namespace jet {

// The moments of a commit at which a crash is most telling, for fault-injection tests.
enum class CommitStep { JournalSynced, DatabaseWritten };

class WriteTransaction {
public:
    static Result<std::unique_ptr<WriteTransaction>> begin(Pager& pager, const std::string& databasePath);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // On failure the file is put back as it was and the changes are gone; if even that fails the
    // journal stays so that the next open restores the file.
    Status commit();
    void rollback();
    bool isOpen() const { return open_; }
    // Whether another program had changed the file since this one last read it: the pager has
    // forgotten its pages, and what was read from them above it (the catalog) is stale too.
    bool foundFileChanged() const { return fileChanged_; }

    // Called at each CommitStep; tests end the process there to imitate a crash.
    void setFaultHook(std::function<void(CommitStep)> hook) { faultHook_ = std::move(hook); }

private:
    WriteTransaction(Pager& pager, std::string databasePath, std::unique_ptr<WriterLock> writerLock,
                     std::unique_ptr<RollbackJournal> journal);
    Status writeFile();
    void finish();
    void reach(CommitStep step) {
        if (faultHook_) faultHook_(step);
    }

    Pager& pager_;
    std::string databasePath_;
    std::unique_ptr<WriterLock> writerLock_;
    std::unique_ptr<RollbackJournal> journal_;
    std::function<void(CommitStep)> faultHook_;
    bool open_ = true;
    bool fileChanged_ = false;
};

}  // namespace jet
