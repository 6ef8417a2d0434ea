// Kill a writer at random moments in the middle of large multi-row statements, again and again:
// afterwards the database always opens, passes the checks, and holds the rows from either before
// or after the statement, never a mixture.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "jet/write/statement.h"
#include "write_rows_support.h"

namespace {

using namespace qrnl::writetest;

const std::string kFile = "mdb/jet4/testV2000.mdb";
const std::string kTable = "Table1";
constexpr int kRowsPerStatement = 400;

// Either inserts a batch of rows, or deletes every other row: both touch many pages.
jet::Status runStatement(jet::Database& db, int round) {
    return jet::runAtomically(db, [&]() -> jet::Status {
        auto w = jet::TableWriter::open(db, kTable);
        if (!w.isOk()) return w.error();
        if (round % 2 == 0) {
            for (int i = 0; i < kRowsPerStatement; ++i) {
                Row row = sampleRow(db, (*w)->table(), round * kRowsPerStatement + i, 200);
                if (auto loc = (*w)->insertRow(row); !loc.isOk()) return loc.error();
            }
            return jet::Status::ok();
        }
        bool drop = false;
        for (const auto& [loc, row] : readRows(db, kTable)) {
            if ((drop = !drop))
                if (jet::Status s = (*w)->deleteRow(jet::RowLocation{loc.first, loc.second}); !s) return s;
        }
        return jet::Status::ok();
    });
}

// The same statement applied to what the reader saw, as the rows it must leave.
RowsByLocation applied(jet::Database& scratch, int round) {
    EXPECT_TRUE(runStatement(scratch, round));
    return readRows(scratch, kTable);
}

TEST(CrashDuringStatements, KilledWritersLeaveTheStatementWhollyAppliedOrNotAtAll) {
    QRNL_REQUIRE_TESTDATA(kFile);
    const std::string path = qrnl::testdata::copyToTemp(kFile);
    std::mt19937 random(20261213);
    int applied_ = 0, untouched = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // What the statement does, worked out on a copy of the current file.
        const std::string scratchPath = path + ".scratch.mdb";
        std::filesystem::copy_file(path, scratchPath, std::filesystem::copy_options::overwrite_existing);
        RowsByLocation before, after;
        {
            auto scratch = openWritable(scratchPath);
            ASSERT_TRUE(scratch);
            before = readRows(*scratch, kTable);
            auto started = std::chrono::steady_clock::now();
            after = applied(*scratch, round);
            auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
            // The child also opens the file first; the window reaches past its whole run. Round 0
            // lets it finish and round 1 stops it at once, so both outcomes are always seen.
            std::uniform_int_distribution<long> when(0, long(took.count()) * 2 + 20000);
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
                _exit(db.isOk() && runStatement(**db, round) ? 0 : 1);
            }
            if (round != 0) {
                if (round != 1) usleep(useconds_t(when(random)));
                kill(child, SIGKILL);
            }
            int status = 0;
            waitpid(child, &status, 0);
        }
        std::filesystem::remove(scratchPath);

        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);  // rolls a leftover journal back
        ASSERT_TRUE(db.isOk()) << db.error().description;
        RowsByLocation now = readRows(**db, kTable);
        ASSERT_TRUE(now == before || now == after) << now.size() << " rows; before " << before.size() << ", after "
                                                   << after.size();
        (now == after && now != before ? applied_ : untouched)++;
        ASSERT_EQ(checkProblems(**db), "");
    }
    EXPECT_GT(applied_, 0);
    EXPECT_GT(untouched, 0);
}

}  // namespace
