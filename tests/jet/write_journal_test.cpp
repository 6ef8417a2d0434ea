// The rollback journal and write transactions: commits land whole, abandoned or interrupted
// writes leave the file exactly as it was, and a leftover journal is rolled back at open.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "jet/storage/journal.h"
#include "jet/storage/write_transaction.h"
#include "jet/catalog/database.h"
#include "testdata_helpers.h"

namespace {

namespace fs = std::filesystem;
using qrnl::testdata::copyToTemp;

const std::string kFile = "mdb/jet4/emptyJet4.mdb";

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<jet::Database> openWritable(const std::string& path) {
    auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
    if (!db.isOk()) ADD_FAILURE() << db.error().description;
    return db.isOk() ? std::move(*db) : nullptr;
}

// Changes a few existing pages and adds one: the shape of a statement that also grows the file.
void changePages(jet::Pager& pager) {
    for (uint32_t page : {3u, 5u, pager.pageCount() - 1}) {
        auto bytes = pager.beginChange(page);
        ASSERT_TRUE(bytes.isOk()) << bytes.error().description;
        std::fill_n(*bytes + 100, 200, uint8_t(0xA5));
    }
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
        EXPECT_TRUE(fs::exists(jet::RollbackJournal::pathFor(path)));
        ASSERT_TRUE((*tx)->commit());
    }
    EXPECT_FALSE(fs::exists(jet::RollbackJournal::pathFor(path)));
    auto after = fileBytes(path);
    ASSERT_EQ(after.size(), before.size() + 4096);
    EXPECT_EQ(after[3 * 4096 + 100], 0xA5);
    EXPECT_EQ(after[before.size()], 0x01);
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
    EXPECT_EQ(db->pager().get(3).data()[100], before[3 * 4096 + 100]);
    EXPECT_TRUE(db->pager().dirtyPages().empty());
}

enum class Crash { AtJournalSynced, TornDatabaseWrite, AtDatabaseWritten, TornJournal };

// Runs a transaction in a child process that dies at the given moment, as a power cut would.
void crashChild(const std::string& path, Crash crash) {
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
            std::fill_n(*bytes, 4096, uint8_t(0x5A));
        }
        if (!(*db)->pager().appendPage().isOk()) ::_exit(4);
        if (crash == Crash::TornJournal) {
            // The last record only half made it to disk.
            std::string journal = jet::RollbackJournal::pathFor(path);
            ::truncate(journal.c_str(), static_cast<off_t>(fs::file_size(journal) - 1000));
            ::_exit(0);
        }
        (*tx)->setFaultHook([&](jet::CommitStep step) {
            if (crash == Crash::TornDatabaseWrite && step == jet::CommitStep::JournalSynced) {
                // Part of one page written, then the lights went out.
                int fd = ::open(path.c_str(), O_WRONLY);
                uint8_t junk[1500];
                std::fill_n(junk, sizeof junk, uint8_t(0xEE));
                (void)::pwrite(fd, junk, sizeof junk, 5 * 4096 + 700);
                (void)::pwrite(fd, junk, sizeof junk, 40 * 4096);
                ::_exit(0);
            }
            if ((crash == Crash::AtJournalSynced && step == jet::CommitStep::JournalSynced) ||
                (crash == Crash::AtDatabaseWritten && step == jet::CommitStep::DatabaseWritten))
                ::_exit(0);
        });
        (void)(*tx)->commit();
        ::_exit(5);
    }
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
    bool databaseTouched = GetParam() == Crash::TornDatabaseWrite || GetParam() == Crash::AtDatabaseWritten;
    EXPECT_EQ(fileBytes(path) != before, databaseTouched);

    auto db = jet::Database::open(path);
    ASSERT_TRUE(db.isOk()) << db.error().description;
    EXPECT_FALSE(fs::exists(jet::RollbackJournal::pathFor(path)));
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_TRUE((*db)->tableDef("MSysObjects").isOk());
}

INSTANTIATE_TEST_SUITE_P(Moments, WriteJournalCrash,
                         ::testing::Values(Crash::AtJournalSynced, Crash::TornDatabaseWrite, Crash::AtDatabaseWritten,
                                           Crash::TornJournal));

TEST(WriteJournal, LiveJournalIsNeitherRolledBackNorShared) {
    QRNL_REQUIRE_TESTDATA(kFile);
    std::string path = copyToTemp(kFile);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    auto tx = jet::WriteTransaction::begin(db->pager(), path);
    ASSERT_TRUE(tx.isOk());
    changePages(db->pager());

    auto other = jet::Database::open(path);
    ASSERT_FALSE(other.isOk());
    EXPECT_NE(other.error().description.find("書き込み中"), std::string::npos);
    EXPECT_FALSE(jet::WriteTransaction::begin(db->pager(), path).isOk());
    EXPECT_TRUE(fs::exists(jet::RollbackJournal::pathFor(path)));
    EXPECT_TRUE((*tx)->commit());
}

TEST(WriteJournal, JournalWithoutWholeHeaderIsDiscarded) {
    QRNL_REQUIRE_TESTDATA(kFile);
    std::string path = copyToTemp(kFile);
    auto before = fileBytes(path);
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
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the root user";
    std::string path = copyToTemp(kFile);
    crashChild(path, Crash::AtDatabaseWritten);
    fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace);
    auto db = jet::Database::open(path);
    ASSERT_FALSE(db.isOk());
    EXPECT_NE(db.error().description.find("書き込めません"), std::string::npos);
    EXPECT_TRUE(fs::exists(jet::RollbackJournal::pathFor(path)));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_TRUE(jet::Database::open(path).isOk());
}

}  // namespace
