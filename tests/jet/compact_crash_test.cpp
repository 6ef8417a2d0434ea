// Killing a compaction at random moments, again and again: the file under the database's name is
// always either the original, byte for byte, or the complete compacted copy that shows the same
// database and passes the checks — never neither.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "compact_support.h"
#include "jet/compact/compaction_in_place.h"
#include "testdata_helpers.h"
#include "write_rows_support.h"

namespace {

using namespace qrnl::compacttest;

TEST(CompactionCrash, AKilledCompactionLeavesTheOriginalOrTheWholeCopy) {
    const std::string file = "mdb/jet4/testIndexPropertiesV2000.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string path = qrnl::testdata::copyToTemp(file);
    const std::string image = databaseImage(path);

    // How long one compaction takes, measured on a copy.
    const std::string scratch = path + ".scratch.mdb";
    std::filesystem::copy_file(path, scratch);
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(jet::compactInPlace(scratch, {}).isOk());
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    std::mt19937 random(20261214);
    std::uniform_int_distribution<long> when(0, long(took.count()) + 5000);
    int untouched = 0, compacted = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string before = fileBytes(path);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(jet::compactInPlace(path, {}).isOk() ? 0 : 1);
        // Round 0 lets it finish and round 1 kills it at once, so both outcomes are always seen.
        if (round != 0) {
            if (round != 1) usleep(useconds_t(when(random)));
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (round == 0) ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        if (fileBytes(path) == before) {
            ++untouched;
            continue;
        }
        ++compacted;
        EXPECT_EQ(databaseImage(path), image);
        auto db = jet::Database::open(path);
        ASSERT_TRUE(db.isOk()) << db.error().description;
        EXPECT_EQ(qrnl::writetest::checkProblems(**db), "");
        if (HasFailure()) return;
    }
    EXPECT_GT(untouched, 0);
    EXPECT_GT(compacted, 0);
}

}  // namespace
