// Compaction's promises one by one: freed pages do not come along, the password does, a refusal
// or a stop at any step leaves the original (and an earlier backup) exactly as they were and says
// which step it was, and a target that exists is never overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "compact_support.h"
#include "jet/ado/dao_compaction.h"
#include "jet/compact/compaction_in_place.h"
#include "jet/write/statement.h"
#include "jet/write/table_writer.h"
#include "support/oracles.h"
#include "testdata_helpers.h"
#include "write_rows_support.h"

namespace {

using namespace qrnl::compacttest;
using qrnl::writetest::Row;

const std::string kFile = "mdb/jet4/testV2000.mdb";

TEST(Compaction, DropsThePagesOfDeletedRows) {
    QRNL_REQUIRE_TESTDATA(kFile);
    const std::string path = qrnl::testdata::copyToTemp(kFile);
    const std::string original = databaseImage(path);
    {
        auto db = qrnl::writetest::openWritable(path);
        ASSERT_TRUE(db);
        const auto kept = qrnl::writetest::readRows(*db, "Table1");
        jet::Status grown = jet::runAtomically(*db, [&]() -> jet::Status {
            auto w = jet::TableWriter::open(*db, "Table1");
            if (!w.isOk()) return w.error();
            for (int i = 0; i < 2000; ++i) {
                Row row = qrnl::writetest::sampleRow(*db, (*w)->table(), 1000 + i, 3000);
                if (auto loc = (*w)->insertRow(row); !loc.isOk()) return loc.error();
            }
            return jet::Status::ok();
        });
        ASSERT_TRUE(grown) << grown.error().description;
        // Every row added goes again; the ones the file had stay.
        jet::Status shrunk = jet::runAtomically(*db, [&]() -> jet::Status {
            auto w = jet::TableWriter::open(*db, "Table1");
            if (!w.isOk()) return w.error();
            for (const auto& [loc, row] : qrnl::writetest::readRows(*db, "Table1"))
                if (!kept.count(loc))
                    if (jet::Status s = (*w)->deleteRow({loc.first, loc.second}); !s) return s;
            return jet::Status::ok();
        });
        ASSERT_TRUE(shrunk) << shrunk.error().description;
    }
    const auto grownSize = std::filesystem::file_size(path);
    auto done = jet::compactInPlace(path, {});
    ASSERT_TRUE(done.isOk()) << done.error().description;
    const auto compactSize = std::filesystem::file_size(path);
    std::cout << "[ figures  ] " << kFile << " with 2000 rows added and deleted: " << grownSize << " -> " << compactSize
              << " bytes\n";
    EXPECT_LT(compactSize * 2, grownSize);
    EXPECT_EQ(done->sourceBytes, grownSize);
    EXPECT_EQ(done->targetBytes, compactSize);
    EXPECT_EQ(databaseImage(path), original);
    EXPECT_ORACLES_ACCEPT(path);
}

// Rows go into the copy a batch per commit: a table of many batches, with memos, comes over whole,
// the page being filled when one commit ends going on filling in the next.
TEST(Compaction, ATableOfManyCommitsComesOverWhole) {
    const std::string file = "mdb/big/big_orders_200k.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string path = qrnl::testdata::copyToTemp(file);
    const std::string before = databaseImage(path);
    auto done = jet::compactInPlace(path, {});
    ASSERT_TRUE(done.isOk()) << done.error().description;
    // The orders, and beside them the few rows of the system tables that now come along too;
    // the image comparison below checks every one of them.
    EXPECT_GE(done->rows, 200000u);
    EXPECT_LT(done->rows, 200100u);
    EXPECT_EQ(databaseImage(path), before);
    EXPECT_ORACLES_ACCEPT(path);
}

TEST(Compaction, KeepsThePassword) {
    const std::string file = "mdb/jet4/password2000.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string path = qrnl::testdata::copyToTemp(file);
    auto done = jet::compactInPlace(path, {.password = "password"});
    ASSERT_TRUE(done.isOk()) << done.error().description;
    EXPECT_FALSE(jet::Database::open(path, "").isOk());
    EXPECT_FALSE(jet::Database::open(path, "Password").isOk());
    EXPECT_TRUE(jet::Database::open(path, "password").isOk());
    auto jk = qrnl::oracles::jackcessVerify(path, "password");
    if (!jk.skipped) EXPECT_TRUE(jk.ok) << jk.report;
}

TEST(Compaction, AWrongPasswordIsRefusedBeforeAnythingIsWritten) {
    const std::string file = "mdb/jet4/password2000.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string path = qrnl::testdata::copyToTemp(file);
    auto done = jet::compactInPlace(path, {.password = "wrong"});
    ASSERT_FALSE(done.isOk());
    EXPECT_EQ(done.error().description, "パスワードが正しくありません。");
    EXPECT_FALSE(std::filesystem::exists(jet::compactionFilesFor(path).temporary));
    EXPECT_FALSE(std::filesystem::exists(jet::compactionFilesFor(path).backup));
}

// A stop requested at each progress report in turn: every step can be interrupted, and each
// interruption leaves the original and the backup of an earlier compaction as they were.
TEST(Compaction, AStopAtAnyStepLeavesTheOriginalAndItsEarlierBackup) {
    const std::string file = "mdb/jet4/indexTestV2000.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string path = qrnl::testdata::copyToTemp(file);
    const auto files = jet::compactionFilesFor(path);
    {
        std::ofstream earlier(files.backup);
        earlier << "an earlier backup";
    }
    const std::string original = fileBytes(path);
    int reports = 0;
    ASSERT_TRUE(jet::compactDatabase(path, path + ".probe", {.progress = [&](const jet::CompactionProgress&) {
                                         ++reports;
                                     }}).isOk());
    ASSERT_GT(reports, 3);
    for (int stopAt = 1; stopAt <= reports; ++stopAt) {
        SCOPED_TRACE("stopped at report " + std::to_string(stopAt));
        jet::CancelFlag stop;
        int seen = 0;
        auto done = jet::ado::CompactDatabase({.path = path,
                                               .progress = [&](const jet::CompactionProgress&) {
                                                   if (++seen == stopAt) stop.request();
                                               },
                                               .cancel = &stop});
        ASSERT_FALSE(done.isOk());
        EXPECT_TRUE(jet::isCancelled(done.error())) << done.error().description;
        EXPECT_NE(done.error().description.find(": " + std::string(jet::kCancelledText)), std::string::npos)
            << done.error().description;
        EXPECT_TRUE(fileBytes(path) == original);
        EXPECT_EQ(fileBytes(files.backup), "an earlier backup");
        EXPECT_FALSE(std::filesystem::exists(files.temporary));
    }
}

TEST(Compaction, NeverWritesOverAnExistingTarget) {
    QRNL_REQUIRE_TESTDATA(kFile);
    const std::string path = qrnl::testdata::copyToTemp(kFile);
    const std::string target = path + ".other";
    {
        std::ofstream other(target);
        other << "someone's file";
    }
    auto done = jet::compactDatabase(path, target, {});
    ASSERT_FALSE(done.isOk());
    EXPECT_NE(done.error().description.find("は既に存在します"), std::string::npos);
    EXPECT_EQ(fileBytes(target), "someone's file");
}

TEST(Compaction, BackupAndWorkFileNamesFollowTheLastThreeCharacters) {
    EXPECT_EQ(jet::compactionFilesFor("/d/db.mdb").backup, "/d/db.BAK");
    EXPECT_EQ(jet::compactionFilesFor("/d/db.mdb").temporary, "/d/db.TMP");
    EXPECT_EQ(jet::compactionFilesFor("/d/x.accdb").backup, "/d/x.acBAK");
    EXPECT_EQ(jet::compactionFilesFor("/d/x.accdb").temporary, "/d/x.acTMP");
}

}  // namespace
