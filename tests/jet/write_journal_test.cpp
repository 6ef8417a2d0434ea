// The rollback journal and write transactions: commits land whole, abandoned or interrupted
// writes leave the file exactly as it was, and a leftover journal is rolled back at open.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "jet/storage/busy_wait.h"
#include "jet/storage/journal.h"
#include "jet/storage/lock_file.h"
#include "jet/storage/write_transaction.h"
#include "jet/catalog/database.h"
#include "testdata_helpers.h"

namespace {

namespace fs = std::filesystem;
using qrnl::testdata::copyToTemp;

// Each test copies this small database to a temporary path, so changes never reach the test data.
const std::string kFile = "mdb/jet4/emptyJet4.mdb";

// Reads the whole file so tests can compare it byte for byte before and after.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns nullptr when the open fails, so callers can ASSERT_TRUE on the result.
std::unique_ptr<jet::Database> openWritable(const std::string& path) {
    auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
    if (!db.isOk()) ADD_FAILURE() << db.error().description;
    return db.isOk() ? std::move(*db) : nullptr;
}

// Changes a few existing pages and adds one: the shape of a statement that also grows the file.
void changePages(jet::Pager& pager) {
    // The pages changed are 3, 5 and the last page before the append. Bytes 100 to 299 of each are
    // set to 0xA5 through the buffer beginChange hands back.
    for (uint32_t page : {3u, 5u, pager.pageCount() - 1}) {
        auto bytes = pager.beginChange(page);
        ASSERT_TRUE(bytes.isOk()) << bytes.error().description;
        std::fill_n(*bytes + 100, 200, uint8_t(0xA5));
    }
    // The appended page gets a nonzero first byte so that, after a commit, it can be found at the
    // old file size.
    auto added = pager.appendPage();
    ASSERT_TRUE(added.isOk()) << added.error().description;
    auto bytes = pager.beginChange(*added);
    ASSERT_TRUE(bytes.isOk());
    (*bytes)[0] = 0x01;
}

TEST(WriteJournal, CommitWritesEveryChangeAndRemovesTheJournal) {
    QRNL_REQUIRE_TESTDATA(kFile);
    std::string path = copyToTemp(kFile);
    auto before = fileBytes(path);
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        auto tx = jet::WriteTransaction::begin(db->pager(), path);
        ASSERT_TRUE(tx.isOk()) << tx.error().description;
        changePages(db->pager());
        // The journal already exists once pages have changed, before any commit.
        EXPECT_TRUE(fs::exists(jet::RollbackJournal::pathFor(path)));
        ASSERT_TRUE((*tx)->commit());
    }
    EXPECT_FALSE(fs::exists(jet::RollbackJournal::pathFor(path)));
    auto after = fileBytes(path);
    // One appended page adds 4096 bytes. Offset 3 * 4096 + 100 is page 3's first changed byte, and
    // offset before.size() is the first byte of the new page.
    ASSERT_EQ(after.size(), before.size() + 4096);
    EXPECT_EQ(after[3 * 4096 + 100], 0xA5);
    EXPECT_EQ(after[before.size()], 0x01);
    // Pages 0 to 2 were never touched and must be unchanged byte for byte.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 3 * 4096, after.begin()));
}

TEST(WriteJournal, AbandonedTransactionChangesNothing) {
    QRNL_REQUIRE_TESTDATA(kFile);
    std::string path = copyToTemp(kFile);
    auto before = fileBytes(path);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    {
        auto tx = jet::WriteTransaction::begin(db->pager(), path);
        ASSERT_TRUE(tx.isOk());
        changePages(db->pager());
    }
    EXPECT_FALSE(fs::exists(jet::RollbackJournal::pathFor(path)));
    EXPECT_EQ(fileBytes(path), before);
    // The open Database also forgets the change: page 3 reads as before and no page is left dirty,
    // so the same pager can be used again.
    EXPECT_EQ(db->pager().get(3).data()[100], before[3 * 4096 + 100]);
    EXPECT_TRUE(db->pager().dirtyPages().empty());
}

// A compaction's copy: no one else sees it and a failure throws it away, so it needs no journal,
// no lock file and no flush per commit, while a rollback still forgets what was not committed.
TEST(WriteJournal, APrivateNewFileCommitsWithoutJournalOrLockFile) {
    QRNL_REQUIRE_TESTDATA(kFile);
    std::string path = copyToTemp(kFile);
    auto before = fileBytes(path);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    // This mark must come before begin for the transaction to skip the journal and the lock file.
    db->pager().markPrivateNewFile();
    {
        auto tx = jet::WriteTransaction::begin(db->pager(), path);
        ASSERT_TRUE(tx.isOk()) << tx.error().description;
        changePages(db->pager());
        EXPECT_FALSE(fs::exists(jet::RollbackJournal::pathFor(path)));
        EXPECT_FALSE(fs::exists(jet::WriterLock::pathFor(path)));
    }
    // Even without a journal, dropping the transaction writes nothing to the file.
    EXPECT_EQ(fileBytes(path), before);
    // A second transaction on the same pager commits straight into the file, and the commit
    // creates no journal either.
    auto tx = jet::WriteTransaction::begin(db->pager(), path);
    ASSERT_TRUE(tx.isOk()) << tx.error().description;
    changePages(db->pager());
    ASSERT_TRUE((*tx)->commit());
    EXPECT_FALSE(fs::exists(jet::RollbackJournal::pathFor(path)));
    auto after = fileBytes(path);
    ASSERT_EQ(after.size(), before.size() + 4096);
    EXPECT_EQ(after[3 * 4096 + 100], 0xA5);
    EXPECT_EQ(after[before.size()], 0x01);
}

// The four moments are: the journal is synced but the database is untouched; part of the database
// is written after the journal sync; the database is fully written but the commit is unfinished;
// and the journal is cut short before commit.
enum class Crash { AtJournalSynced, TornDatabaseWrite, AtDatabaseWritten, TornJournal };

// Runs a transaction in a child process that dies at the given moment, as a power cut would.
void crashChild(const std::string& path, Crash crash) {
    // The child reaches its crash point and leaves with _exit, so no destructor cleans up the
    // journal or the file. Exit codes 2 to 5 mark a failure before that point, and 0 means the
    // crash point was reached.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        if (!db.isOk()) ::_exit(2);
        auto tx = jet::WriteTransaction::begin((*db)->pager(), path);
        if (!tx.isOk()) ::_exit(3);
        for (uint32_t page : {3u, 5u, 7u}) {
            auto bytes = (*db)->pager().beginChange(page);
            if (!bytes.isOk()) ::_exit(4);
            // Three whole pages are overwritten and one is appended, so rollback has to restore
            // contents and also the file length.
            std::fill_n(*bytes, 4096, uint8_t(0x5A));
        }
        if (!(*db)->pager().appendPage().isOk()) ::_exit(4);
        // The journal loses its last 1000 bytes, and the child exits before commit, so the
        // database file is never written.
        if (crash == Crash::TornJournal) {
            // The last record only half made it to disk.
            std::string journal = jet::RollbackJournal::pathFor(path);
            ::truncate(journal.c_str(), static_cast<off_t>(fs::file_size(journal) - 1000));
            ::_exit(0);
        }
        (*tx)->setFaultHook([&](jet::CommitStep step) {
            // After the journal sync, junk bytes land in the middle of page 5 and at page 40's
            // offset. The child then exits at once, as a partial page write would leave things.
            if (crash == Crash::TornDatabaseWrite && step == jet::CommitStep::JournalSynced) {
                // Part of one page written, then the lights went out.
                int fd = ::open(path.c_str(), O_WRONLY);
                uint8_t junk[1500];
                std::fill_n(junk, sizeof junk, uint8_t(0xEE));
                (void)::pwrite(fd, junk, sizeof junk, 5 * 4096 + 700);
                (void)::pwrite(fd, junk, sizeof junk, 40 * 4096);
                ::_exit(0);
            }
            // The two remaining moments simply stop the process at their commit step.
            if ((crash == Crash::AtJournalSynced && step == jet::CommitStep::JournalSynced) ||
                (crash == Crash::AtDatabaseWritten && step == jet::CommitStep::DatabaseWritten))
                ::_exit(0);
        });
        (void)(*tx)->commit();
        ::_exit(5);
    }
    // The parent requires a normal exit with status 0, which only the crash points produce.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "child failed before the crash point";
}

class WriteJournalCrash : public ::testing::TestWithParam<Crash> {};

TEST_P(WriteJournalCrash, NextOpenRestoresTheFileExactly) {
    QRNL_REQUIRE_TESTDATA(kFile);
    std::string path = copyToTemp(kFile);
    auto before = fileBytes(path);
    crashChild(path, GetParam());
    ASSERT_TRUE(fs::exists(jet::RollbackJournal::pathFor(path)));
    // Only two of the four moments write to the database, so only those leave the file changed
    // before recovery.
    bool databaseTouched = GetParam() == Crash::TornDatabaseWrite || GetParam() == Crash::AtDatabaseWritten;
    EXPECT_EQ(fileBytes(path) != before, databaseTouched);

    // Opening with just the path performs the rollback. It removes the journal and leaves exactly
    // the original bytes, with the catalog readable.
    auto db = jet::Database::open(path);
    ASSERT_TRUE(db.isOk()) << db.error().description;
    EXPECT_FALSE(fs::exists(jet::RollbackJournal::pathFor(path)));
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_TRUE((*db)->tableDef("MSysObjects").isOk());
}

INSTANTIATE_TEST_SUITE_P(Moments, WriteJournalCrash,
                         ::testing::Values(Crash::AtJournalSynced, Crash::TornDatabaseWrite, Crash::AtDatabaseWritten,
                                           Crash::TornJournal));

TEST(WriteJournal, LiveJournalIsNeitherRolledBackNorSharedAndReadersReadTheUnchangedFile) {
    QRNL_REQUIRE_TESTDATA(kFile);
    std::string path = copyToTemp(kFile);
    auto before = fileBytes(path);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    auto tx = jet::WriteTransaction::begin(db->pager(), path);
    ASSERT_TRUE(tx.isOk());
    changePages(db->pager());

    // Until commit writes it, the file is as it was: a reader opens at once and sees that.
    auto other = jet::Database::open(path);
    ASSERT_TRUE(other.isOk()) << other.error().description;
    // The writer's changes exist only in its pager, so the reader sees page 3's original byte.
    EXPECT_EQ((*other)->pager().get(3).data()[100], before[3 * 4096 + 100]);
    // A second transaction on a pager that already has one is refused, and the reader's open has
    // not removed the live journal.
    EXPECT_FALSE(jet::WriteTransaction::begin(db->pager(), path).isOk());
    EXPECT_TRUE(fs::exists(jet::RollbackJournal::pathFor(path)));
    // The reader is closed before the writer commits.
    other->reset();
    EXPECT_TRUE((*tx)->commit());
}

// A process that opens the database just as a writer's journal appears must leave it alone, so a
// writer killed later is still rolled back.
TEST(WriteJournal, ReaderArrivingAsTheJournalAppearsLeavesItForTheRollback) {
    // The writer child installs a hook that runs as soon as its journal is created. The hook forks
    // a reader that opens the database and waits for it. Exit codes 4 and 5 report that the reader
    // failed or that the journal vanished.
    QRNL_REQUIRE_TESTDATA(kFile);
    std::string path = copyToTemp(kFile);
    auto before = fileBytes(path);
    pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        if (!db.isOk()) ::_exit(2);
        int readerStatus = -1;
        jet::RollbackJournal::setCreatedHookForTests([&] {
            pid_t reader = ::fork();
            if (reader == 0) ::_exit(jet::Database::open(path).isOk() ? 0 : 1);
            ::waitpid(reader, &readerStatus, 0);
        });
        auto tx = jet::WriteTransaction::begin((*db)->pager(), path);
        if (!tx.isOk()) ::_exit(3);
        if (!WIFEXITED(readerStatus) || WEXITSTATUS(readerStatus) != 0) ::_exit(4);
        if (!fs::exists(jet::RollbackJournal::pathFor(path))) ::_exit(5);
        for (uint32_t page : {3u, 5u, 7u}) {
            auto bytes = (*db)->pager().beginChange(page);
            if (!bytes.isOk()) ::_exit(6);
            std::fill_n(*bytes, 4096, uint8_t(0x5A));
        }
        (*tx)->setFaultHook([](jet::CommitStep step) {
            // SIGKILL right after the database write leaves no chance to clean up, so the journal
            // and the changed file remain.
            if (step == jet::CommitStep::DatabaseWritten) ::kill(::getpid(), SIGKILL);
        });
        (void)(*tx)->commit();
        ::_exit(7);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    // Only the kill gives a signalled status; any _exit code means the writer stopped earlier.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);
    ASSERT_TRUE(fs::exists(jet::RollbackJournal::pathFor(path)));
    ASSERT_NE(fileBytes(path), before);

    auto db = jet::Database::open(path);
    ASSERT_TRUE(db.isOk()) << db.error().description;
    EXPECT_FALSE(fs::exists(jet::RollbackJournal::pathFor(path)));
    EXPECT_EQ(fileBytes(path), before);
}

// The journal holds the database's rows and the lock file sits beside it: neither may be readable
// by anyone the database itself does not let in.
TEST(WriteJournal, JournalAndLockFileTakeTheDatabasesPermissions) {
    QRNL_REQUIRE_TESTDATA(kFile);
    // With umask 022, a file created with mode 0660 would come out 0640. Expecting exactly 0660
    // shows the journal and the lock file are given the database's permissions, not just masked by
    // the umask.
    const mode_t oldMask = ::umask(022);
    for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0660)}) {
        std::string path = copyToTemp(kFile);
        fs::permissions(path, mode, fs::perm_options::replace);
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        auto tx = jet::WriteTransaction::begin(db->pager(), path);
        ASSERT_TRUE(tx.isOk()) << tx.error().description;
        changePages(db->pager());
        // Both files are checked while the transaction is open, when both exist.
        EXPECT_EQ(fs::status(jet::RollbackJournal::pathFor(path)).permissions(), mode);
        EXPECT_EQ(fs::status(jet::WriterLock::pathFor(path)).permissions(), mode);
        EXPECT_TRUE((*tx)->commit());
    }
    ::umask(oldMask);
}

// A second process that fills page 3 with 0x5A in one transaction and commits it; `beforeCommit`
// runs in that process just before the commit (to set a fault hook, or to tell the test). The
// process exits with 0 when its commit succeeded.
pid_t forkPageWriter(const std::string& path, const std::function<void(jet::WriteTransaction&)>& beforeCommit) {
    // The parent gets the child's pid, or a negative value if fork fails. The child never returns
    // and always ends in _exit.
    pid_t writer = ::fork();
    if (writer != 0) return writer;
    auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
    if (!db.isOk()) ::_exit(2);
    auto tx = jet::WriteTransaction::begin((*db)->pager(), path);
    if (!tx.isOk()) ::_exit(3);
    auto bytes = (*db)->pager().beginChange(3);
    if (!bytes.isOk()) ::_exit(4);
    std::fill_n(*bytes, 4096, uint8_t(0x5A));
    // The hook runs after page 3 has been changed in the pager and before commit starts.
    beforeCommit(**tx);
    ::_exit((*tx)->commit().isOk() ? 0 : 5);
}

// A reader arriving while the writer writes the file waits for it, says so, and then reads the
// committed state.
TEST(WriteJournal, ReaderDuringTheCommitWaitsAndThenReadsTheCommittedFile) {
    QRNL_REQUIRE_TESTDATA(kFile);
    std::string path = copyToTemp(kFile);
    int writing[2];
    ASSERT_EQ(::pipe(writing), 0);
    pid_t writer = forkPageWriter(path, [&](jet::WriteTransaction& tx) {
        // When the database write is done, the hook signals the parent through the pipe and then
        // holds the commit open for 300 ms. The parent's open therefore falls inside the commit.
        tx.setFaultHook([&](jet::CommitStep step) {
            if (step != jet::CommitStep::DatabaseWritten) return;
            (void)!::write(writing[1], "w", 1);
            ::usleep(300 * 1000);
        });
    });
    ASSERT_GE(writer, 0);
    char c = 0;
    ASSERT_EQ(::read(writing[0], &c, 1), 1);
    std::vector<std::string> told;
    // The busy policy allows 10 seconds and collects each notice. It is restored right after the
    // open, so other tests keep the old policy.
    const jet::BusyPolicy old = jet::busyPolicy();
    jet::setBusyPolicy({std::chrono::milliseconds(10000), [&](const std::string& m) { told.push_back(m); }});
    auto db = jet::Database::open(path);
    jet::setBusyPolicy(old);
    ASSERT_TRUE(db.isOk()) << db.error().description;
    EXPECT_EQ((*db)->pager().get(3).data()[100], 0x5A);
    // Exactly one notice is expected, with this text, and the reader sees the committed 0x5A.
    EXPECT_EQ(told, std::vector<std::string>{"他のプログラムがデータベースに書き込み中です。終わるのを待っています…"});
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(jet::RollbackJournal::pathFor(path)));
}

// A reader holding the file for a whole reading makes another program's commit wait, so it reads
// one state throughout; its next hold reads what that commit wrote, not its own stale pages.
TEST(WriteJournal, HeldReadMakesACommitWaitAndThenSeesItsPages) {
    QRNL_REQUIRE_TESTDATA(kFile);
    std::string path = copyToTemp(kFile);
    const auto before = fileBytes(path);
    auto reader = jet::Database::open(path);
    ASSERT_TRUE(reader.isOk()) << reader.error().description;
    // The hold is taken before the writer exists, so page 3 reads with its original byte.
    auto hold = (*reader)->holdForReading();
    ASSERT_TRUE(hold.isOk()) << hold.error().description;
    EXPECT_EQ((*reader)->pager().get(3).data()[100], before[3 * 4096 + 100]);

    int committing[2];
    ASSERT_EQ(::pipe(committing), 0);
    pid_t writer = forkPageWriter(path, [&](jet::WriteTransaction&) { (void)!::write(committing[1], "c", 1); });
    ASSERT_GE(writer, 0);
    char c = 0;
    // The writer signals just before its commit. After 300 ms the file must still be unchanged,
    // because the held read blocks the commit.
    ASSERT_EQ(::read(committing[0], &c, 1), 1);
    ::usleep(300 * 1000);
    EXPECT_EQ(fileBytes(path), before) << "the commit did not wait for the reading";
    *hold = jet::Database::ReadHold();
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A new hold must show the committed 0x5A. The pager has not kept the page 3 it read under the
    // first hold.
    auto again = (*reader)->holdForReading();
    ASSERT_TRUE(again.isOk());
    EXPECT_EQ((*reader)->pager().get(3).data()[100], 0x5A);
}

TEST(WriteJournal, JournalWithoutWholeHeaderIsDiscarded) {
    QRNL_REQUIRE_TESTDATA(kFile);
    std::string path = copyToTemp(kFile);
    auto before = fileBytes(path);
    // Three journals too short to hold a whole header: an empty file, a short text and 64 'x'
    // bytes. Each is deleted without touching the database, and recoverJournal reports false.
    for (std::string junk : {std::string(), std::string("QRNLJRN1 torn"), std::string(64, 'x')}) {
        std::ofstream(jet::RollbackJournal::pathFor(path), std::ios::binary) << junk;
        auto recovered = jet::recoverJournal(path);
        ASSERT_TRUE(recovered.isOk()) << recovered.error().description;
        EXPECT_FALSE(*recovered);
        EXPECT_FALSE(fs::exists(jet::RollbackJournal::pathFor(path)));
        EXPECT_EQ(fileBytes(path), before);
    }
}

TEST(WriteJournal, LeftoverJournalOnUnwritableFileIsReportedAndKept) {
    QRNL_REQUIRE_TESTDATA(kFile);
    // The root user bypasses file permissions, so a read-only file would not block the rollback.
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the root user";
    std::string path = copyToTemp(kFile);
    crashChild(path, Crash::AtDatabaseWritten);
    // crashChild leaves a journal and a changed database. With the file read-only the rollback
    // cannot write, so the open fails with the expected text and the journal is kept.
    fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace);
    auto db = jet::Database::open(path);
    ASSERT_FALSE(db.isOk());
    EXPECT_NE(db.error().description.find("書き込めません"), std::string::npos);
    EXPECT_TRUE(fs::exists(jet::RollbackJournal::pathFor(path)));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    // Once write permission is back, the same journal is rolled back and the open succeeds.
    EXPECT_TRUE(jet::Database::open(path).isOk());
}

}  // namespace
